/*
 * Maps a podium rank to its title picture; only rank 1 differs.
 */
#include "lobby/ArenaPodium.h"

namespace qarn::arena {

std::string arenaPodiumTitleAsset(int rank)
{
    return rank == 1 ? "/assets/danhhieus/img5110.bin" : "/assets/danhhieus/img5109.bin";
}

} // namespace qarn::arena
