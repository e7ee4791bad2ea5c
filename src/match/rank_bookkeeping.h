// What one single-player result does to the stored progress: the streak counters, the enemy
// handicap, the rank, and the reward for a rank never held before. Two defeats in a row cost a
// rank, two victories in a row gain one; the rank stays within 0..27, the handicap within -10..1.
// Pure arithmetic, so that sequences of results can be checked without a match.
#pragma once
#include "vocabulary/vocabulary.h"

namespace sk::match {

inline constexpr int kTopRank = vocab::kTopRank;
inline constexpr int kLowestHandicap = -10;

// Hits needed for the victory by kills at a stored rank.
int kills_needed(int rank);

enum class MatchResult { Defeat, Victory };

// The stored keys the bookkeeping reads and writes.
struct Progress {
    int rank = 0;      // "rank"
    int rank1 = 0;     // "rank1": defeats in a row, counted down (0, -1, -2)
    int rank2 = 0;     // "rank2": victories in a row (0, 1, 2)
    int rank10 = 0;    // "rank10": the enemy handicap
    int rankplus = 0;  // "rankplus": highest rank reached (as read when the match started)
    int nagrada = 0;   // "nagrada": 1 = a reward is due on the rank screen
    bool operator==(const Progress&) const = default;
};

struct Booking {
    Progress after;
    int trelo = 1;  // 1 booked, 2 booked with a rank change (the banner shows)
};

Booking book_result(const Progress& before, MatchResult result);

}  // namespace sk::match
