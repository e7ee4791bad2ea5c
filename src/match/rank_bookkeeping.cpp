/*
 * Applies one result to a copy of the progress, leaving the input as the yardstick for what
 * changed.
 */
#include "match/rank_bookkeeping.h"

namespace sk::match {

int kills_needed(int rank) {
    // The requirement jumps between bands: rank 9 needs 22 hits, rank 10 needs 35.
    if (rank < 10) return 2 * rank + 4;
    if (rank < 20) return 3 * rank + 5;
    return 4 * rank + 6;
}

Booking book_result(const Progress& before, MatchResult result) {
    Booking out{before, 1};
    Progress& p = out.after;
    if (result == MatchResult::Defeat) {
        p.rank1 -= 1;
        p.rank10 -= 3;
        if (p.rank10 <= kLowestHandicap - 1) p.rank10 = kLowestHandicap;
        p.rank2 = 0;
        // At rank 0 the streak is cleared too, but trelo stays 1.
        if (p.rank1 <= -2) {
            p.rank1 = 0;
            if (p.rank >= 1) {
                p.rank -= 1;
                out.trelo = 2;
            }
        }
        return out;
    }
    p.rank2 += 1;
    p.rank1 = 0;
    // Ends at 1 at most: -1 becomes 1, while 0 and 1 stay.
    if (p.rank10 < 0) p.rank10 += 2;
    if (p.rank2 >= 2) {
        p.rank2 = 0;
        if (p.rank <= kTopRank - 1) {
            p.rank += 1;
            // The reward goes only to a rank never held before; the highest rank moves with it.
            if (before.rankplus < p.rank) {
                p.rankplus = before.rankplus + 1;
                p.nagrada = 1;
            }
            out.trelo = 2;
        }
    }
    return out;
}

}  // namespace sk::match
