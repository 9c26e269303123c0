#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quill {

// One start tag of an XML document: its name (without namespace prefix handling: the
// qualified name as written), its attributes in document order with entities resolved, the
// line it starts on (from 1) and its depth (the root element is 0).
struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    long line = 0;
    int depth = 0;

    // The value of the attribute with that name, or nullptr.
    const std::string* attribute(std::string_view attributeName) const;
};

// A well-formedness check and a flat walk of an XML document. Class functions only; any
// thread.
class XmlReader {
public:
    XmlReader() = delete;

    struct Problem {
        long line = 0;
        std::string message;
    };

    // Every element of a well-formed document, in document order. nullopt when the text is
    // not well-formed XML (or holds no element): problem, when given, says where and why.
    // Entities other than the predefined and character references are refused, so a
    // document cannot grow while it is read.
    static std::optional<std::vector<XmlElement>> elements(std::string_view text, Problem* problem = nullptr);
};

} // namespace quill
