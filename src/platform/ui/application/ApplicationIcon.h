#pragma once

#include <string>

namespace quill {

// Quill's icon: a white play mark on a blue rounded square. The installed icon theme entry
// (named Application::kApplicationId; data/icons holds the scalable version, drawn from the
// same geometry) is preferred; the built-in drawing stands in where Quill is not installed.
// Main thread only, except writePng, which needs no application object.
class ApplicationIcon {
public:
    ApplicationIcon() = delete;

    // Sets the window icon of every window of the running Qt application: the icon theme's
    // entry when there is one, else the built-in drawing at the usual sizes.
    static void installWindowIcon();

    // Draws the icon at size x size pixels into a PNG at path (the build's icon export).
    // False when the file cannot be written.
    static bool writePng(int size, const std::string& path);
};

} // namespace quill
