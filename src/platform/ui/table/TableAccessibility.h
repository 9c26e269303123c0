#pragma once

// Toolkit-internal: how tables appear to assistive technologies. A table is a list whose
// children are its background view while it shows (the text of an empty list), then its
// visible rows, top to bottom; a row is a list item named by the texts of its labels,
// selectable, and pressed like a tap.

namespace quill {

class TableAccessibility {
public:
    TableAccessibility() = delete;
    // Installs the factory (after the application object exists); idempotent.
    static void install();
};

} // namespace quill
