// Checking the SVG that tarvosvg writes, for its tests and its fuzz target:
// parsing with a real XML parser (libxml2) and queries of the parsed
// document, and the pixels of a PNG (decoded with libpng) that a real
// renderer made of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace svgcheck {

// A parsed XML document. XPath expressions name SVG elements with the
// prefix "s" ("//s:polygon") and xlink attributes with "xlink".
class Document {
 public:
  explicit Document(std::string_view xml);
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // Whether the text is well-formed XML; error() says why not.
  bool ok() const { return doc_ != nullptr; }
  const std::string& error() const { return error_; }

  // The number of nodes that `xpath` selects (0 for a bad expression).
  int count(const std::string& xpath) const;
  // The string values of the nodes selected, in document order.
  std::vector<std::string> values(const std::string& xpath) const;
  // The string value of one node, "" if none is selected.
  std::string value(const std::string& xpath) const;

 private:
  void* doc_ = nullptr;
  std::string error_;
};

// Every attribute value and text of the document, for a search of all of
// them (say, for "nan").
std::vector<std::string> everyvalue(const Document& doc);

// A decoded picture: 8-bit red, green, blue and alpha per pixel, row by
// row from the top.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  std::string error;  // why decoding failed; empty on success

  // The pixel at column x, row y as 0xRRGGBB (alpha dropped).
  uint32_t rgb(int x, int y) const;
};

// Decodes a PNG file's bytes.
Image decodepng(std::string_view png);

}  // namespace svgcheck
