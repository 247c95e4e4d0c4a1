/*
 * Hands out one function-local registry, built empty on first use.
 */
#include "ui/PopupPresenters.h"

namespace qarn::ui {

PopupPresenters& popupPresenters()
{
    static PopupPresenters s_presenters;
    return s_presenters;
}

} // namespace qarn::ui
