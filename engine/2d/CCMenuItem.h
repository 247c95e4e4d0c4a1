#pragma once
#include <functional>
#include <string>

#include "2d/CCNode.h"

namespace cocos2d {

class MenuItem;
class SpriteFrame;
using ccMenuCallback = std::function<void(Ref*)>;

// A touchable entry of a Menu. The Menu selects it while a finger is on it and activates it when
// the finger is lifted inside; activate() runs the callback only while the item is enabled.
class MenuItem : public Node {
public:
    static MenuItem* create();
    static MenuItem* create(const ccMenuCallback& callback);

    // The item's rectangle in its parent's space.
    Rect rect() const;
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool value) { _enabled = value; }
    virtual bool isSelected() const { return _selected; }
    void setCallback(const ccMenuCallback& callback) { _callback = callback; }

    std::string getDescription() const override;

    MenuItem() = default;
    ~MenuItem() override = default;
    bool initWithCallback(const ccMenuCallback& callback);

protected:
    bool _selected = false;
    bool _enabled = false;
    ccMenuCallback _callback;

private:
    CC_DISALLOW_COPY_AND_ASSIGN(MenuItem);
};

// An item showing any node as its label. Pressing zooms it to 1.2x; disabling greys the label.
class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, const ccMenuCallback& callback);
    static MenuItemLabel* create(Node* label);

    const Color3B& getDisabledColor() const { return _disabledColor; }
    void setDisabledColor(const Color3B& color) { _disabledColor = color; }
    Node* getLabel() const { return _label; }
    void setLabel(Node* node);
    // The text of a Label label (empty for other nodes); the item takes the label's new size.
    void setString(const std::string& label);
    std::string getString() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    MenuItemLabel() = default;
    ~MenuItemLabel() override = default;
    bool initWithLabel(Node* label, const ccMenuCallback& callback);

protected:
    Color3B _colorBackup{255, 255, 255};
    float _originalScale = 1.0f;
    Color3B _disabledColor{126, 126, 126};
    Node* _label = nullptr;

private:
    CC_DISALLOW_COPY_AND_ASSIGN(MenuItemLabel);
};

// An item made of up to three images: normal, selected (shown while pressed) and disabled.
// Without a selected image the normal one stays while pressed; without a disabled image a
// disabled item shows the normal one. The item takes the normal image's size.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite = nullptr);
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, const ccMenuCallback& callback);
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                  const ccMenuCallback& callback);

    Node* getNormalImage() const { return _normalImage; }
    void setNormalImage(Node* image);
    Node* getSelectedImage() const { return _selectedImage; }
    void setSelectedImage(Node* image);
    Node* getDisabledImage() const { return _disabledImage; }
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    MenuItemSprite() = default;
    bool initWithNormalSprite(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                              const ccMenuCallback& callback);

protected:
    virtual void updateImagesVisibility();

    Node* _normalImage = nullptr;
    Node* _selectedImage = nullptr;
    Node* _disabledImage = nullptr;

private:
    CC_DISALLOW_COPY_AND_ASSIGN(MenuItemSprite);
};

// A MenuItemSprite whose images are loaded from files by name. A file that cannot be loaded is
// logged and that image is left out.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create();
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const ccMenuCallback& callback);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, const ccMenuCallback& callback);

    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);

    MenuItemImage() = default;
    bool init();
    bool initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                             const std::string& disabledImage, const ccMenuCallback& callback);

private:
    CC_DISALLOW_COPY_AND_ASSIGN(MenuItemImage);
};

} // namespace cocos2d
