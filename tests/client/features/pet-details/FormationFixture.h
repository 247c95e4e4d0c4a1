#pragma once
// The formation editor's fixture: owned pets made to measure (real handbook templates, so their
// icons and frames exist), an editor over the running scene, and what its slots and roster show.
#include <string>
#include <vector>

#include "2d/CCLabel.h"
#include "PetDetailsFixture.h"
#include "ToastText.h"
#include "animation/PetHandbook.h"
#include "features/pet-details/PetFormationDialog.h"
#include "ui/GameNotification.h"
#include "ui/UILayout.h"
#include "ui/UIPageView.h"

namespace petdetailstest {

// The handbook pet of rank letter `rank`, the `n`-th of its rank and element (wrapping).
inline const qarn::pet::PetHandbookEntry& handbookPet(const std::string& rank, int element, int n = 0)
{
    std::vector<const qarn::pet::PetHandbookEntry*> rows;
    for (const auto& row : qarn::pet::allHandbookPets())
        if (rank == row.rankLetter && (element == 0 || row.element == element))
            rows.push_back(&row);
    return *rows.at(static_cast<size_t>(n) % rows.size());
}

inline qarn::network::CharacterPet ownedPet(int64_t id, const qarn::pet::PetHandbookEntry& row, int level = 1)
{
    qarn::network::CharacterPet pet;
    pet.id = id;
    pet.petTemplateId = row.templateId;
    pet.name = row.title;
    pet.nameEnglish = row.name;
    pet.rank = row.rankLetter;
    pet.rankId = row.rankId;
    pet.classId = row.element;
    pet.info.level = level;
    pet.info.hp = 100 * id;
    pet.info.attack = 10 * id;
    pet.info.physicalDefense = 5;
    pet.info.magicDefense = 5;
    pet.info.speed = 3;
    return pet;
}

class FormationTest : public PetDetailsTest {
protected:
    void TearDown() override
    {
        closeEditor();
        PetDetailsTest::TearDown();
    }

    // Removes the editor and its toast, for the next case of a table.
    void closeEditor()
    {
        qarn::ui::GameNotification::dismiss(scene);
        if (editor) {
            editor->removeFromParent();
            editor->release();
            editor = nullptr;
        }
        closedWith.clear();
    }

    // `count` pets of distinct templates (ids 1..count), rank "B" and class 1..4 in turn.
    static qarn::network::CharacterProfile profileWithPets(int count, int level)
    {
        qarn::network::CharacterProfile profile;
        profile.id = 9;
        profile.accountId = 0;
        profile.level = level;
        profile.power = 4321;
        for (int i = 1; i <= count; ++i)
            profile.pets.push_back(ownedPet(i, handbookPet("B", 0, i - 1)));
        return profile;
    }

    // Made, kept (retained until TearDown) and presented over the scene.
    qarn::petformation::PetFormationDialog* open(const qarn::network::CharacterProfile& profile)
    {
        editor = qarn::petformation::PetFormationDialog::create(profile, nullptr);
        if (!editor)
            return nullptr;
        editor->retain();
        editor->setVisible(false);
        scene->addChild(editor, 111);
        editor->present([this](const qarn::network::CharacterProfile& p) {
            closedWith.push_back(p);
        });
        harness.advance(0.3f);
        return editor;
    }

    cocos2d::Node* slot(bool support, int i)
    {
        return find(editor, std::string(support ? "pet-formation-support-slot-" : "pet-formation-battle-slot-") +
                                std::to_string(i));
    }
    std::string unlockText(bool support, int i)
    {
        auto* label = dynamic_cast<cocos2d::Label*>(find(slot(support, i), "pet-formation-unlock"));
        return label ? label->getString() : std::string();
    }
    cocos2d::Node* card(int64_t id) { return find(editor->pageView(), "pet-formation-card-" + std::to_string(id)); }
    std::string toast() const { return qarn::test::toastText(scene); }
    qarn::test::ShownToast shownToast() const { return qarn::test::shownToast(scene); }
    void clearToast() { qarn::ui::GameNotification::dismiss(scene); }
    // Pages of the roster that hold cards.
    std::vector<int> filledPages() const
    {
        std::vector<int> pages;
        auto& items = editor->pageView()->getItems();
        for (int i = 0; i < static_cast<int>(items.size()); ++i)
            if (items.at(i)->getChildrenCount() > 0)
                pages.push_back(i);
        return pages;
    }

    qarn::petformation::PetFormationDialog* editor = nullptr;
    std::vector<qarn::network::CharacterProfile> closedWith;
};

} // namespace petdetailstest
