/*
 * Declares a scene that keeps the account id, the chosen gender, one name list per gender and raw
 * pointers to the nodes it works on. Node pointers start null and the constructor is protected, so
 * outside code enters through createScene. Things that exist once per gender are held as a male
 * and a female member, and card() and names() choose between them by their argument, not by the
 * current selection.
 */
#pragma once
// Character creation for an account without one: a gender card each, the gender's rig on a
// platform with a short description, a name typed or drawn from the shipped name lists, and start,
// which checks the name and hands the account, the name and the gender to the loading scene.
#include <cstdint>
#include <string>
#include <vector>

#include "2d/CCScene.h"

namespace cocos2d {
// Pointers and return types need only these names, so files that include this header don't pull in
// the full classes. Code that calls through such a pointer has to include the real header itself.
// CCScene.h is included because a base class must be complete.
class Label;
class MenuItem;
class MenuItemSprite;
class Node;
class Sprite;
class Texture2D;
namespace ui {
class TextField;
}
} // namespace cocos2d

namespace cocostudio {
class Armature;
}

namespace qarn::animation {
class BinAnimationPlayer;
}

namespace qarn::ui {
class UiActionScope;
}

namespace qarn::creation {

// The names of a name list file: the text between the first and second "|" of each line, trimmed.
std::vector<std::string> parseCharacterNames(const std::string& text);

} // namespace qarn::creation

class SelectCharacterScene : public cocos2d::Scene {
public:
    // The values are fixed at 0 and 1, and a conversion to an integer has to be an explicit cast.
    // card() and names() test for Male alone, so whatever isn't Male selects the female member.
    enum class Gender { Male = 0, Female = 1 };

    static constexpr const char* Background = "/assets/imgs/img3409.bin";
    static constexpr const char* Title = "/assets/imgs/img3407.bin";
    static constexpr const char* MaleCard = "/assets/imgs/img3403.bin";
    static constexpr const char* FemaleCard = "/assets/imgs/img3404.bin";
    static constexpr const char* MaleIcon = "/assets/imgs/img3405.bin";
    static constexpr const char* FemaleIcon = "/assets/imgs/img3406.bin";
    static constexpr const char* SelectionAnimation = "/assets/ani/71040.bin";
    static constexpr const char* Platform = "/assets/imgs/img3410.bin";
    static constexpr const char* PlatformAura = "/assets/ani/71041.bin";
    static constexpr const char* DescriptionFrame = "/assets/imgs/img3408.bin";
    static constexpr const char* NamePanel = "/assets/imgs/img3401.bin";
    static constexpr const char* RandomNameButton = "/assets/imgs/img3402.bin";
    static constexpr const char* StartButton = "/assets/imgs/img7003.bin";
    static constexpr const char* MusicButton = "/assets/imgs/img6202.bin";
    static constexpr const char* SoundButton = "/assets/imgs/img6203.bin";
    static constexpr const char* MutedMark = "/assets/imgs/img6204.bin";
    static constexpr const char* BackButton = "/assets/imgs/img01.bin";
    static constexpr const char* MaleRig = "/assets/characters/nanzhujue.character.bin";
    static constexpr const char* FemaleRig = "/assets/characters/nvzhujue.character.bin";
    // Each armature name repeats the stem of its rig path: nanzhujue.character.bin goes with
    // nanzhujue. A renamed rig needs both constants looked at.
    static constexpr const char* MaleRigArmature = "nanzhujue";
    static constexpr const char* FemaleRigArmature = "nvzhujue";
    // Unlike the image, animation and rig paths above, these have no leading /assets/.
    static constexpr const char* MaleNames = "config/player_malename.txt";
    static constexpr const char* FemaleNames = "config/player_femalename.txt";
    static constexpr float kToastSeconds = 3.4f;
    static constexpr float kLoadingFadeSeconds = 0.25f;
    static constexpr float kHomeFadeSeconds = 0.22f;
    static constexpr int kNameMaxLength = 14;

    static SelectCharacterScene* createScene(int64_t accountId, const std::string& displayName);

    ~SelectCharacterScene() override;
    bool init() override;
    // The inherited init() takes no arguments, so the account id and the display name come in
    // through this separate initialiser. As with init(), the bool result reports success.
    bool initWithSession(int64_t accountId, const std::string& displayName);
    // cocos2d calls this when the transition into the scene has ended, not when the scene is first
    // shown during it.
    void onEnterTransitionDidFinish() override;

    void updateSelection(Gender gender);
    void randomizeName();
    void submitSelection();
    void returnHome();
    void toggleMusic();
    void toggleSound();

    Gender gender() const { return _gender; }
    int64_t accountId() const { return _accountId; }
    bool started() const { return _started; }
    // The node accessors return the stored pointer without retaining it. It can be null, since the
    // members start null, and a caller that keeps it longer than the scene keeps the node must
    // retain it.
    cocostudio::Armature* characterArmature() const { return _characterArmature; }
    cocos2d::ui::TextField* nameField() const { return _nameField; }
    // For example, card(Gender::Female) gives _femaleCard even while gender() is Male.
    cocos2d::MenuItemSprite* card(Gender gender) const { return gender == Gender::Male ? _maleCard : _femaleCard; }
    cocos2d::MenuItem* startButton() const { return _startButton; }
    cocos2d::MenuItem* randomButton() const { return _randomButton; }
    cocos2d::MenuItem* backButton() const { return _backButton; }
    cocos2d::Label* descriptionLabel() const { return _descriptionLabel; }
    cocos2d::Sprite* musicMutedMark() const { return _musicMutedMark; }
    cocos2d::Sprite* soundMutedMark() const { return _soundMutedMark; }
    // Returns a reference to the member, so it must not outlive the scene. The list is empty until
    // names have been loaded, so check that before indexing into it.
    const std::vector<std::string>& names(Gender gender) const
    {
        return gender == Gender::Male ? _maleNames : _femaleNames;
    }

protected:
    SelectCharacterScene() = default;

    cocos2d::Texture2D* loadTexture(const std::string& path) const;
    qarn::animation::BinAnimationPlayer* loadAnimation(const std::string& path) const;
    void loadNameLists();
    void buildBackground();
    void buildStage();
    void buildCards(float scale);
    void buildNameRow();
    void buildAudioControls();
    void buildBackButton();
    void installKeyboard();
    void loadSelectedRig();
    void fitRigToShowcase(cocostudio::Armature* armature);
    void toast(const std::string& text);

private:
    // Male is the default, so gender() has a valid answer before a selection is made.
    Gender _gender = Gender::Male;
    // None of these raw pointers owns its object: destroying the member releases nothing.
    cocos2d::Node* _stage = nullptr;
    cocos2d::MenuItemSprite* _maleCard = nullptr;
    cocos2d::MenuItemSprite* _femaleCard = nullptr;
    cocos2d::Node* _maleGlow = nullptr;
    cocos2d::Node* _femaleGlow = nullptr;
    qarn::animation::BinAnimationPlayer* _maleSelection = nullptr;
    qarn::animation::BinAnimationPlayer* _femaleSelection = nullptr;
    qarn::animation::BinAnimationPlayer* _platformAura = nullptr;
    cocos2d::Label* _descriptionLabel = nullptr;
    cocos2d::ui::TextField* _nameField = nullptr;
    cocos2d::Sprite* _musicMutedMark = nullptr;
    cocos2d::Sprite* _soundMutedMark = nullptr;
    cocostudio::Armature* _characterArmature = nullptr;
    cocos2d::MenuItem* _startButton = nullptr;
    cocos2d::MenuItem* _randomButton = nullptr;
    cocos2d::MenuItem* _backButton = nullptr;
    qarn::ui::UiActionScope* _actionScope = nullptr;
    std::vector<std::string> _maleNames;
    std::vector<std::string> _femaleNames;
    // Reads 0 until a session's id has been stored.
    int64_t _accountId = 0;
    bool _started = false;
};
