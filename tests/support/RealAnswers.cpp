/*
 * Returns a recorded answer from the folder in QUILL_REAL_ANSWERS_DIR, read in binary mode so that
 * its bytes, line endings included, stay as stored.
 */
#include "support/RealAnswers.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quill::test {

std::string RealAnswers::text(std::string_view name)
{
    const std::filesystem::path file = std::filesystem::path(QUILL_REAL_ANSWERS_DIR) / name;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read the recorded answer " + file.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace quill::test
