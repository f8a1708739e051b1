/*
 * Refresh shows exactly one of the two surround labels, chosen by the headset's surround flag; an
 * unbound page does nothing.
 */
#include "devices/SurroundPage.h"

#include "devices/capabilities/HeadsetAudio.h"

namespace omni {

void SurroundPage::Refresh() {
    const bool available = headset_.Features().surround;
    if (!root_) return;
    if (UiControl* c = root_->FindSubControl("surround_available")) c->SetVisible(available);
    if (UiControl* c = root_->FindSubControl("surround_unavailable")) c->SetVisible(!available);
}

}  // namespace omni
