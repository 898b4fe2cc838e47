/*
 * Connects the drag outline to the settings store: every stored drag step writes to the Flash area
 * or the OAVI area, chosen by FlashVisible at that moment. Loading uses SetBounds, which notifies
 * without storing, so reading the settings never writes them back.
 */
#include "playback/SamplingRectUnit.h"

#include "settings/SamplingParameterUnit.h"

TSamplingRect::TSamplingRect(TSamplingParameter& Sampling, std::function<bool()> FlashVisible)
    : sampling_(Sampling), flashVisible_(std::move(FlashVisible)) {
    drag_.Changed = [this](const TAreaRect&) { StoreToSettings(); };
}

void TSamplingRect::LoadFromSettings() {
    // An empty FlashVisible function counts as the Flash player not being shown.
    const bool flash = flashVisible_ && flashVisible_();
    const TAreaRect& a = flash ? sampling_.SimplingArea : sampling_.OAVISimplingArea;
    drag_.SetBounds({a.Left, a.Top, a.Width, a.Height});
}

void TSamplingRect::StoreToSettings() {
    const TAreaRect area = drag_.StoredArea();
    if (flashVisible_ && flashVisible_())
        sampling_.ApplySamplingArea(area);
    else
        sampling_.ApplyOAVIArea(area);
}
