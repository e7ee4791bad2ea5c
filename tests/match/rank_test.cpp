// The rank bookkeeping over sequences of single-player results, and the kill target per rank.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/rank_bookkeeping.h"

namespace sk::match {

void PrintTo(const Progress& p, std::ostream* os) {
    *os << "{rank " << p.rank << ", rank1 " << p.rank1 << ", rank2 " << p.rank2 << ", rank10 " << p.rank10
        << ", rankplus " << p.rankplus << ", nagrada " << p.nagrada << "}";
}

namespace {

struct KillsCase {
    int rank, needed;
};

class KillsNeeded : public ::testing::TestWithParam<KillsCase> {};

TEST_P(KillsNeeded, GrowsWithTheRankInThreeBands) { EXPECT_EQ(kills_needed(GetParam().rank), GetParam().needed); }

INSTANTIATE_TEST_SUITE_P(Rank, KillsNeeded,
                         ::testing::Values(KillsCase{0, 4}, KillsCase{9, 22}, KillsCase{10, 35}, KillsCase{19, 62},
                                           KillsCase{20, 86}, KillsCase{27, 114}),
                         [](const ::testing::TestParamInfo<KillsCase>& i) {
                             return "Rank" + std::to_string(i.param.rank);
                         });

constexpr MatchResult W = MatchResult::Victory;
constexpr MatchResult L = MatchResult::Defeat;

struct SequenceCase {
    const char* name;
    Progress start;
    std::vector<MatchResult> results;
    Progress end;
    std::vector<int> trelo;  // after each result: 1 booked, 2 with the rank banner
};

// Progress fields: rank, rank1, rank2, rank10, rankplus, nagrada.
const SequenceCase kSequences[] = {
    {"WinWinRanksUp", {3, 0, 0, 0, 5, 0}, {W, W}, {4, 0, 0, 0, 5, 0}, {1, 2}},
    {"LossLossRanksDown", {3, 0, 0, 0, 5, 0}, {L, L}, {2, 0, 0, -6, 5, 0}, {1, 2}},
    {"TwoDefeatsAtRankZeroKeepIt", {0, 0, 0, 0, 0, 0}, {L, L}, {0, 0, 0, -6, 0, 0}, {1, 1}},
    {"TwoVictoriesAtTheTopKeepIt", {27, 0, 0, 1, 27, 0}, {W, W}, {27, 0, 0, 1, 27, 0}, {1, 1}},
    {"AlternatingResultsNeverMoveTheRank", {5, 0, 0, 0, 5, 0}, {W, L, W, L}, {5, -1, 0, -4, 5, 0}, {1, 1, 1, 1}},
    // -3, -6, -9 and +2: the handicap of three defeats partly forgiven; the streak of defeats ends.
    {"VictoryAfterThreeDefeats", {5, 0, 0, 0, 5, 0}, {L, L, L, W}, {4, 0, 1, -7, 5, 0}, {1, 2, 1, 1}},
    {"HandicapStopsAtMinusTen", {9, 0, 0, 0, 9, 0}, {L, L, L, L, L}, {7, -1, 0, -10, 9, 0}, {1, 2, 1, 2, 1}},
    {"HandicapRisesToOneAtMost", {2, 0, 0, -1, 9, 0}, {W, W, W}, {3, 0, 1, 1, 9, 0}, {1, 2, 1}},
    {"NewHighestRankPaysAReward", {5, 0, 0, 0, 5, 0}, {W, W}, {6, 0, 0, 0, 6, 1}, {1, 2}},
    // Down from 6 to 5 and back: rank 6 was held before, nothing is paid again.
    {"BackToAHeldRankPaysNothing", {6, 0, 0, 0, 6, 0}, {L, L, W, W}, {6, 0, 0, -2, 6, 0}, {1, 2, 1, 2}},
    {"ClimbingPastTheHighestRankPaysEachNewOne", {0, 0, 0, 0, 0, 0}, {W, W, W, W}, {2, 0, 0, 0, 2, 1}, {1, 2, 1, 2}},
    {"ReachingTheTopFromBelow", {26, 0, 1, 0, 26, 0}, {W}, {27, 0, 0, 0, 27, 1}, {2}},
};

class RankSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(RankSequence, EachResultFeedsTheNext) {
    const SequenceCase& c = GetParam();
    Progress p = c.start;
    ASSERT_EQ(c.results.size(), c.trelo.size());
    for (std::size_t i = 0; i < c.results.size(); ++i) {
        // Every match reads the stored values anew, the reward flag included (the rank screen
        // clears it between matches; here it stays to show it is never cleared by a result).
        const Booking b = book_result(p, c.results[i]);
        EXPECT_EQ(b.trelo, c.trelo[i]) << "after result " << i;
        p = b.after;
        EXPECT_GE(p.rank, 0);
        EXPECT_LE(p.rank, kTopRank);
        EXPECT_GE(p.rank10, kLowestHandicap);
        EXPECT_LE(p.rank10, 1);
    }
    EXPECT_EQ(p, c.end);
}

INSTANTIATE_TEST_SUITE_P(Rank, RankSequence, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<SequenceCase>& i) { return std::string(i.param.name); });

TEST(RankBooking, StreakCountersStepThroughTheirValues) {
    // Defeats in a row count down 0, -1, -2 (and back to 0); victories up 0, 1, 2 (and back).
    Progress p{0, 0, 0, 0, 0, 0};
    p = book_result(p, L).after;
    EXPECT_EQ(p.rank1, -1);
    p = book_result(p, L).after;
    EXPECT_EQ(p.rank1, 0);
    p = {27, 0, 0, 0, 27, 0};
    p = book_result(p, W).after;
    EXPECT_EQ(p.rank2, 1);
    p = book_result(p, W).after;
    EXPECT_EQ(p.rank2, 0);
    EXPECT_EQ(p.rank, 27);
}

}  // namespace
}  // namespace sk::match
