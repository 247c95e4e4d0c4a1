#pragma once
// Sending a mail to the calling character, with attachments claimed later from the mailbox. Any
// area that grants something by mail (gift codes, the welcome gift, ...) sends it this way.
#include "GameData.h"
#include "handlers/Handler.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qarn::server {

// The new mail's id.
int64_t sendMail(Call& call, const std::string& mailType, const std::string& subject, const std::string& content,
                 const std::vector<gamedata::Reward>& rewards);

} // namespace qarn::server
