/*
 * Draws a short text in white on a plain background and returns it as a PNG. The text is wrapped
 * and centred at the largest scale that fits, painted as square blocks into an RGB canvas, and
 * packed with zlib into PNG chunks. Nothing is kept between calls and the font is constant, so
 * pictures can be drawn on several threads at once.
 */
#include "demo/DemoThumbnail.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>
#include <vector>

namespace quill {
namespace {

// A 5x7 font: seven rows per glyph, the five low bits of each row from left to right.
struct Glyph {
    char c;
    std::array<std::uint8_t, 7> rows;
};

const Glyph kFont[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'&', {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D}}, {'\'', {0x0C, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}},
    {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}}, {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
};

// Small letters use the capital's glyph. The cast is needed because toupper() is undefined for
// negative values, which bytes beyond ASCII can have. Characters without a glyph, the space among
// them, give nullptr.
const Glyph* glyphFor(char c)
{
    c = char(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : kFont)
        if (g.c == c)
            return &g;
    return nullptr;
}

// rgb holds three bytes per pixel, row by row from the top, and must have exactly width * height *
// 3 of them; the methods rely on that size.
struct Canvas {
    int width;
    int height;
    std::vector<std::uint8_t> rgb;

    // Takes the colour as 0xRRGGBB: 0x336699 becomes the bytes 0x33, 0x66, 0x99.
    void fill(std::uint32_t colour)
    {
        for (std::size_t i = 0; i < rgb.size(); i += 3) {
            rgb[i] = std::uint8_t(colour >> 16);
            rgb[i + 1] = std::uint8_t(colour >> 8);
            rgb[i + 2] = std::uint8_t(colour);
        }
    }
    // Paints one font dot as a white square. Pixels outside the canvas are skipped, which lets
    // text run over an edge without writing outside rgb.
    void block(int x, int y, int size)
    {
        for (int dy = 0; dy < size; ++dy)
            for (int dx = 0; dx < size; ++dx) {
                int px = x + dx, py = y + dy;
                if (px < 0 || py < 0 || px >= width || py >= height)
                    continue;
                std::size_t at = (std::size_t(py) * std::size_t(width) + std::size_t(px)) * 3;
                rgb[at] = rgb[at + 1] = rgb[at + 2] = 255;
            }
    }
    // The mask 0x10 >> col picks the leftmost dot at column 0 and the lowest bit at column 4.
    void text(const std::string& line, int x, int y, int scale)
    {
        for (char c : line) {
            if (const Glyph* g = glyphFor(c))
                for (int row = 0; row < 7; ++row)
                    for (int col = 0; col < 5; ++col)
                        if (g->rows[std::size_t(row)] & (0x10 >> col))
                            block(x + col * scale, y + row * scale, scale);
            // Five columns of dots and one of space. A character without a glyph moves on as well,
            // which is how spaces appear.
            x += 6 * scale;
        }
    }
};

// Greedy word wrap to lines of at most columns characters (a longer word is cut).
std::vector<std::string> wrap(std::string_view text, std::size_t columns)
{
    // columns must be at least 1: with 0 the cutting loop below would never shorten the word.
    // Reading word by word turns any run of white space into one space.
    std::vector<std::string> lines;
    std::istringstream in{std::string(text)};
    std::string line;
    for (std::string word; in >> word;) {
        while (word.size() > columns) {
            // The line begun so far goes out first, to keep the order. With 5 columns, "ab
            // abcdefg" gives "ab", "abcde" and "fg".
            if (!line.empty())
                lines.push_back(std::move(line)), line.clear();
            lines.push_back(word.substr(0, columns));
            word.erase(0, columns);
        }
        if (line.empty())
            line = word;
        else if (line.size() + 1 + word.size() <= columns)
            line += " " + word;
        else
            lines.push_back(std::move(line)), line = word;
    }
    // Text without words leaves line empty, so the result has no lines at all.
    if (!line.empty())
        lines.push_back(std::move(line));
    return lines;
}

// Highest byte first, as PNG demands: 320 becomes 00 00 01 40.
void put32(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xFF);
}

// type must have four characters. The length counts the data alone, while the checksum covers type
// and data; an empty IEND thus has length 0 but a checksum over its four letters.
void chunk(std::string& out, const char* type, const std::string& data)
{
    put32(out, std::uint32_t(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    put32(out, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

std::string encodePng(const Canvas& canvas)
{
    // Each scan line: filter type 0, then the pixels.
    std::string raw;
    // Three bytes per pixel and one filter byte per row.
    raw.reserve(std::size_t(canvas.height) * (std::size_t(canvas.width) * 3 + 1));
    for (int y = 0; y < canvas.height; ++y) {
        raw += '\0';
        const auto* row = canvas.rgb.data() + std::size_t(y) * std::size_t(canvas.width) * 3;
        raw.append(reinterpret_cast<const char*>(row), std::size_t(canvas.width) * 3);
    }
    // An upper limit for the buffer. compress2() replaces it with the size really used, and the
    // buffer is then cut to that.
    uLongf compressedSize = compressBound(uLong(raw.size()));
    std::string compressed(compressedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(compressed.data()), &compressedSize,
              reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 6);
    compressed.resize(compressedSize);

    std::string header;
    put32(header, std::uint32_t(canvas.width));
    put32(header, std::uint32_t(canvas.height));
    header += char(8); // bit depth
    header += char(2); // colour type: RGB
    header += std::string(3, '\0'); // compression, filter, interlace

    // The signature has to come first, then the header, the pixels and the end chunk, in this
    // order.
    std::string png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", compressed);
    chunk(png, "IEND", {});
    return png;
}

} // namespace

std::string DemoThumbnail::png(std::string_view text, std::uint32_t colour, int width, int height)
{
    // The limits rule out empty or negative sizes and keep the pixel buffer within about 50 MB.
    width = std::clamp(width, 1, 4096);
    height = std::clamp(height, 1, 4096);
    Canvas canvas{width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height) * 3)};
    canvas.fill(colour);

    // The largest scale at which the wrapped text fits, from 4 down to 1.
    for (int scale = std::max(1, std::min(4, height / 40)); scale >= 1; --scale) {
        const int advance = 6 * scale;
        // At width 320 and scale 4 this is (320 - 8) / 24 = 13 characters. The max() gives even a
        // very narrow picture the one column that wrap() needs.
        const std::size_t columns = std::size_t(std::max(1, (width - 2 * scale) / advance));
        const std::vector<std::string> lines = wrap(text, columns);
        const int lineHeight = 9 * scale;
        const int total = int(lines.size()) * lineHeight;
        // At height 180 and scale 4 a line takes 36 pixels, so five lines fit and a sixth leads to
        // scale 3. At scale 1 the text is drawn even if it is too tall, and block() cuts off the
        // excess.
        if (total > height && scale > 1)
            continue;
        // A line is nine dots high and a glyph seven; the added scale puts one of the two spare
        // dots above it.
        int y = (height - total) / 2 + scale;
        for (const std::string& line : lines) {
            // The gap after the last character is not counted, or the text would sit too far left:
            // three characters at scale 4 are 3 * 24 - 4 = 68 wide.
            const int lineWidth = int(line.size()) * advance - scale;
            canvas.text(line, (width - lineWidth) / 2, y, scale);
            y += lineHeight;
        }
        break;
    }
    return encodePng(canvas);
}

} // namespace quill
