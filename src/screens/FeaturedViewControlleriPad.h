#pragma once

#include "screens/FeaturedViewController.h"

namespace quill {

// The trending screen of the tablet layout. Unlike the phone's, it begins the application's
// remote-control reception first thing when its view loads, takes its list from the
// Invidious client whatever the backend, reads every record with the Invidious keys, and
// turns to every orientation. Main thread only.
class FeaturedViewControlleriPad : public FeaturedViewController {
public:
    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;

protected:
    std::optional<JsonValue> loadList() override;
    Backend recordKeys() const override;
};

} // namespace quill
