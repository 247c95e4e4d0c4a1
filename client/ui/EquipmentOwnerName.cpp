/*
 * Resolves a wearer's pet id to a name and rank, then draws that pair in a label, a one-line node
 * or a rich text message. equipmentOwnerName is the lookup; the drawing functions take its result
 * and never see the pet list. In labels and messages alike, one rank check chooses between the
 * rank's colours and a plain brown. Nothing is kept between calls.
 */
#include "ui/EquipmentOwnerName.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCNode.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/GameLabel.h"
#include "ui/UIRichText.h"

namespace qarn::ui {

namespace {

const cocos2d::Color4B kOwnerColour(109, 81, 71, 255);
const cocos2d::Color3B kMessageColour(92, 61, 39);
constexpr float kMessageHeight = 170.0f;

// Guards the rank style lookups: an id outside 1 to 7, such as the 0 of an absent wearer, is drawn
// in the plain colours.
bool ranked(int32_t rankId)
{
    return rankId >= 1 && rankId <= 7;
}

// Drops the alpha, because a rich text element takes its colour and its opacity as separate
// arguments.
cocos2d::Color3B rgb(const cocos2d::Color4B& c)
{
    return cocos2d::Color3B(c.r, c.g, c.b);
}

} // namespace

EquipmentOwnerName equipmentOwnerName(const std::vector<network::CharacterPet>& pets, int64_t ownerPetId,
                                      const std::string& noneText, const std::string& petPrefix)
{
    if (ownerPetId <= 0)
        return EquipmentOwnerName(noneText, 0);
    // The fallback is built before the search: prefix "Pet " and id 42 give "Pet 42" with rank 0,
    // which stands when no pet matches. A matching pet without either name keeps this text but
    // still gets its rank.
    EquipmentOwnerName owner(petPrefix + std::to_string(ownerPetId), 0);
    for (const network::CharacterPet& pet : pets) {
        if (pet.id != ownerPetId)
            continue;
        if (!pet.nameEnglish.empty())
            owner.name = pet.nameEnglish;
        else if (!pet.name.empty())
            owner.name = pet.name;
        owner.rankId = pet.rankId;
        break;
    }
    return owner;
}

void applyEquipmentOwnerNameStyle(cocos2d::Label* label, const EquipmentOwnerName& owner, int outlineWidth)
{
    if (!label)
        return;
    label->setOverflow(cocos2d::Label::Overflow::SHRINK);
    if (ranked(owner.rankId)) {
        applyRankNameStyle(label, owner.rankId);
        // Set after the rank style so that the caller's width is the one that stays.
        label->enableOutline(rankNameStyle(owner.rankId).outlineColor, outlineWidth);
    } else {
        // A label may be styled again for another owner, so an outline left by a ranked one has to
        // go.
        label->disableEffect(cocos2d::LabelEffect::OUTLINE);
        label->setTextColor(kOwnerColour);
    }
}

cocos2d::Node* createEquipmentOwnerLine(const std::string& prefix, const EquipmentOwnerName& owner, float fontSize,
                                        const cocos2d::Size& size)
{
    cocos2d::Node* line = cocos2d::Node::create();
    line->setContentSize(size);
    line->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
    float room = 0;
    if (cocos2d::Label* label = createGameLabel(prefix, fontSize)) {
        label->setName("owner-prefix");
        label->setTextColor(kOwnerColour);
        label->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
        label->setPosition(0, size.height / 2);
        const float width = label->getContentSize().width;
        room = std::min(width, 0.6f * size.width);
        if (width > room && width > 0)
            label->setScale(room / width);
        line->addChild(label);
    }
    if (cocos2d::Label* name = createGameLabel(owner.name, fontSize)) {
        name->setName("owner-name");
        name->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
        name->setPosition(room + 4, size.height / 2);
        // A label treats a width of 0 as no limit, so at least 1 is kept for the name to shrink
        // into.
        name->setDimensions(std::max(1.0f, size.width - room - 4), size.height);
        name->setAlignment(cocos2d::TextHAlignment::LEFT, cocos2d::TextVAlignment::CENTER);
        applyEquipmentOwnerNameStyle(name, owner, 2);
        line->addChild(name);
    }
    return line;
}

cocos2d::ui::RichText* createEquipmentTransferMessage(const std::string& templateText, const EquipmentOwnerName& first,
                                                      const EquipmentOwnerName& second, float fontSize, float width)
{
    cocos2d::ui::RichText* text = cocos2d::ui::RichText::create();
    if (!text)
        return nullptr;
    // Without a fixed size the rich text would grow with its content instead of wrapping at the
    // width.
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(cocos2d::Size(width, kMessageHeight));
    text->setWrapMode(cocos2d::ui::RichText::WRAP_PER_WORD);
    text->setHorizontalAlignment(cocos2d::ui::RichText::HorizontalAlignment::CENTER);
    text->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));

    int tag = 0;
    const auto append = [&](const std::string& piece, int32_t rankId) {
        // Empty pieces occur when the template starts or ends with a marker, or has two in a row;
        // they add no element.
        if (piece.empty())
            return;
        cocos2d::ui::RichElementText* element = nullptr;
        if (ranked(rankId)) {
            const RankNameStyle style = rankNameStyle(rankId);
            element = cocos2d::ui::RichElementText::create(
                tag++, rgb(style.textColor), 255, piece, kGameFontFile, fontSize,
                cocos2d::ui::RichElementText::OUTLINE_FLAG, "", rgb(style.outlineColor), 2);
        } else {
            element = cocos2d::ui::RichElementText::create(tag++, kMessageColour, 255, piece, kGameFontFile, fontSize);
        }
        if (element)
            text->pushBackElement(element);
    };
    // Only the template is searched, so a "%s" inside a pet's name stays as text. "%s to %s" gives
    // the first name, " to ", the second name and an empty tail. With one marker the second owner
    // is left out; a third marker is shown as written.
    size_t at = 0;
    for (const EquipmentOwnerName* owner : {&first, &second}) {
        const size_t mark = templateText.find("%s", at);
        if (mark == std::string::npos)
            break;
        append(templateText.substr(at, mark - at), 0);
        append(owner->name, owner->rankId);
        at = mark + 2;
    }
    append(templateText.substr(at), 0);

    // The layout has to run before the height is read. Text 340 high is then scaled by 0.5, which
    // narrows it as well.
    text->formatText();
    const float height = text->getContentSize().height;
    if (height > kMessageHeight)
        text->setScale(kMessageHeight / height);
    return text;
}

} // namespace qarn::ui
