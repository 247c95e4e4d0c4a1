#pragma once
// The ui widgets, as game code includes them ("ui/CocosGUI.h").
#include "ui/UIButton.h"
#include "ui/UILayout.h"
#include "ui/UIListView.h"
#include "ui/UIPageView.h"
#include "ui/UIRichText.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UIScrollView.h"
#include "ui/UIScrollViewBar.h"
#include "ui/UITextField.h"
#include "ui/UIWidget.h"
