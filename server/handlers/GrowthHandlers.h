#pragma once
// The one gateway address two areas share: "item.use" feeds a pet when it names a pet as its
// target (pet growth) and opens or consumes a bag item otherwise (bag items).
#include "handlers/Handler.h"

namespace qarn::server {

void feedPetExp(Call& call, Answer& answer);

} // namespace qarn::server
