/*
 * Flattens an XML text into a list of its start tags by pulling tokens from Qt's stream reader,
 * with a running depth in place of a tree. The list is returned only once the whole text has been
 * read without an error.
 */
#include "platform/foundation/XmlReader.h"

#include <QXmlStreamReader>

namespace quill {

// The pointer leads into this element's own attributes, so it lasts only while they are unchanged.
const std::string* XmlElement::attribute(std::string_view attributeName) const
{
    for (const auto& [key, value] : attributes)
        if (key == attributeName)
            return &value;
    return nullptr;
}

std::optional<std::vector<XmlElement>> XmlReader::elements(std::string_view text, Problem* problem)
{
    QXmlStreamReader reader(QByteArray(text.data(), qsizetype(text.size())));
    // Declared entities would be expanded by the reader; none are wanted here.
    reader.setEntityExpansionLimit(0);
    std::vector<XmlElement> found;
    int depth = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            XmlElement element;
            element.name = reader.qualifiedName().toString().toStdString();
            element.line = long(reader.lineNumber());
            // Stored before the increment: in <a><b/><c/></a>, a gets 0, and b and c both get 1,
            // since an empty tag also yields an EndElement.
            element.depth = depth++;
            for (const QXmlStreamAttribute& a : reader.attributes())
                element.attributes.emplace_back(a.qualifiedName().toString().toStdString(), a.value().toString().toStdString());
            found.push_back(std::move(element));
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    if (!reader.hasError() && found.empty()) {
        if (problem)
            *problem = {long(reader.lineNumber()), "the document holds no element"};
        return std::nullopt;
    }
    // atEnd() also turns true on an error, so elements found before it are dropped here.
    if (reader.hasError()) {
        if (problem)
            *problem = {long(reader.lineNumber()), reader.errorString().toStdString()};
        return std::nullopt;
    }
    return found;
}

} // namespace quill
