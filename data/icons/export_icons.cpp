// Build-time tool: draws Quill's icon as PNGs for the icon theme.
// Usage: quill_icon_export DIR SIZE...  writes DIR/SIZExSIZE/apps/<application id>.png
#include "platform/ui/application/Application.h"
#include "platform/ui/application/ApplicationIcon.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// Handles the sizes in argument order and stops at the first bad or unwritable one, leaving the
// PNGs of earlier sizes on disk; exit status 2 means wrong arguments, 1 a failed write.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DIR SIZE...\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    for (int i = 2; i < argc; ++i) {
        // atoi gives 0 for text without leading digits, so the check below rejects "abc" as well
        // as "0" and "-16".
        int size = std::atoi(argv[i]);
        if (size <= 0) {
            std::fprintf(stderr, "quill_icon_export: bad size %s\n", argv[i]);
            return 2;
        }
        std::string sizeName = std::to_string(size) + "x" + std::to_string(size);
        std::filesystem::path dir = root / sizeName / "apps";
        std::error_code ec;
        // A folder that already exists sets no error, so the tool can be rerun over the same DIR.
        std::filesystem::create_directories(dir, ec);
        std::filesystem::path file = dir / (std::string(quill::Application::kApplicationId) + ".png");
        // A folder error short-circuits the test, so no drawing is tried.
        if (ec || !quill::ApplicationIcon::writePng(size, file.string())) {
            std::fprintf(stderr, "quill_icon_export: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
