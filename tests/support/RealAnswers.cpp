#include "support/RealAnswers.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quill::test {

std::string RealAnswers::text(std::string_view name)
{
    // Next to this source file: the build names sources by their absolute paths.
    const std::filesystem::path file = std::filesystem::path(__FILE__).parent_path() / "real-answers" / name;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read the recorded answer " + file.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace quill::test
