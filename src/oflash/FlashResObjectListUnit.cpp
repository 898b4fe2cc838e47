/*
 * Keeps an owning list of Flash resource objects, each created with a pointer back to this list.
 * Index access and Delete throw std::out_of_range with a translated message naming the bad index.
 */
#include "oflash/FlashResObjectListUnit.h"
#include "base/Translate.h"

#include <stdexcept>
#include <string>

TFlashResObject* TFlashResObjectList::Add() {
    // The list owns every item, so Delete and Clear destroy the item and leave earlier returned
    // pointers dangling.
    FItems.push_back(std::make_unique<TFlashResObject>(this));
    return FItems.back().get();
}

void TFlashResObjectList::Clear() {
    FItems.clear();
}

void TFlashResObjectList::Delete(int Index) {
    if (Index < 0 || Index >= Count())
        throw std::out_of_range(
            Tr(QCoreApplication::translate("OFlash", "List index out of bounds (%1)").arg(Index)));
    FItems.erase(FItems.begin() + Index);
}

TFlashResObject* TFlashResObjectList::Items(int Index) const {
    if (Index < 0 || Index >= Count())
        throw std::out_of_range(
            Tr(QCoreApplication::translate("OFlash", "List index out of bounds (%1)").arg(Index)));
    return FItems[static_cast<size_t>(Index)].get();
}

int TFlashResObjectList::IndexOf(const TFlashResObject* Item) const {
    // A linear search by address. Answers -1 for an item that is not in this list, including null.
    for (int i = 0; i < Count(); ++i)
        if (FItems[static_cast<size_t>(i)].get() == Item)
            return i;
    return -1;
}
