#pragma once

#include "platform/foundation/threads/WeakReferent.h"

#include <string>

namespace quill {

class SearchBar;

// Hears what the user does in a search bar. Every method has a default. The bar points at
// it weakly: a delegate that dies before its bar is not called. Main thread.
class SearchBarDelegate : public WeakReferent {
public:
    virtual ~SearchBarDelegate() = default;

    // Asked before the bar takes the keyboard; false keeps it out.
    virtual bool searchBarShouldBeginEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar&) {}
    virtual void searchBarTextDidEndEditing(SearchBar&) {}
    // After every change the user makes to the text (typing, erasing, the clear button).
    virtual void textDidChange(SearchBar&, const std::string&) {}
    // The keyboard's search key (Return).
    virtual void searchBarSearchButtonClicked(SearchBar&) {}
    virtual void searchBarCancelButtonClicked(SearchBar&) {}
};

} // namespace quill
