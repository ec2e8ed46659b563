/*
 * Parses SVG text with libxml2 for XPath queries, and unpacks PNG bytes with libpng into rows of
 * RGBA. The constructor of Document parses and the destructor frees the tree; a failed parse
 * leaves the pointer null, and queries then select nothing. Each query goes through select, which
 * copies the strings out before libxml2's objects are freed, so results outlive the Document.
 */
#include "svg/svgcheck.h"

#include <cstring>
#include <png.h>

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

namespace svgcheck {

namespace {

xmlDocPtr docof(void* p) { return static_cast<xmlDocPtr>(p); }

// The parser reports through its error structure; nothing is printed.
void quiet(void*, const char*, ...) {}

// Runs `xpath` on `doc` and hands each selected node's string value to `each`.
template <typename Each>
void select(void* doc, const std::string& xpath, Each each) {
  if (doc == nullptr) return;
  xmlXPathContextPtr ctx = xmlXPathNewContext(docof(doc));
  // XPath has no default namespace: an unprefixed "polygon" would miss SVG's elements. The
  // prefixes belong to this context, so each query registers them anew.
  xmlXPathRegisterNs(ctx, BAD_CAST "s", BAD_CAST "http://www.w3.org/2000/svg");
  xmlXPathRegisterNs(ctx, BAD_CAST "xlink", BAD_CAST "http://www.w3.org/1999/xlink");
  xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST xpath.c_str(), ctx);
  // The result is null for a bad expression; the node set is null when an expression yields a
  // number or string. Both count as no nodes.
  if (result != nullptr && result->nodesetval != nullptr) {
    for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
      xmlChar* text = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
      each(std::string(text == nullptr ? "" : reinterpret_cast<const char*>(text)));
      xmlFree(text);
    }
  }
  xmlXPathFreeObject(result);
  xmlXPathFreeContext(ctx);
}

}  // namespace

Document::Document(std::string_view xml) {
  xmlSetGenericErrorFunc(nullptr, quiet);
  // Clears what an earlier parse left, so that the error read below belongs to this one.
  xmlResetLastError();
  doc_ = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "picture.svg", nullptr,
                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
  if (doc_ == nullptr) {
    const xmlError* e = xmlGetLastError();
    error_ = e != nullptr && e->message != nullptr ? e->message : "not well-formed";
    if (e != nullptr) error_ = "line " + std::to_string(e->line) + ": " + error_;
  }
}

Document::~Document() {
  if (doc_ != nullptr) xmlFreeDoc(docof(doc_));
}

int Document::count(const std::string& xpath) const {
  int n = 0;
  select(doc_, xpath, [&n](const std::string&) { ++n; });
  return n;
}

std::vector<std::string> Document::values(const std::string& xpath) const {
  std::vector<std::string> out;
  select(doc_, xpath, [&out](const std::string& v) { out.push_back(v); });
  return out;
}

std::string Document::value(const std::string& xpath) const {
  std::vector<std::string> all = values(xpath);
  return all.empty() ? std::string() : all.front();
}

std::vector<std::string> everyvalue(const Document& doc) { return doc.values("//@* | //text()"); }

uint32_t Image::rgb(int x, int y) const {
  // Needs x and y inside the picture. At width 200, pixel (3, 2) starts at byte (2 * 200 + 3) * 4
  // = 1612.
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}

Image decodepng(std::string_view png) {
  Image image;
  png_image decoder;
  std::memset(&decoder, 0, sizeof decoder);
  decoder.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&decoder, png.data(), png.size())) {
    image.error = decoder.message;
    return image;
  }
  // Must be set between the two read calls: libpng converts to this format, and PNG_IMAGE_SIZE
  // depends on it.
  decoder.format = PNG_FORMAT_RGBA;
  image.width = static_cast<int>(decoder.width);
  image.height = static_cast<int>(decoder.height);
  image.rgba.resize(PNG_IMAGE_SIZE(decoder));
  if (!png_image_finish_read(&decoder, nullptr, image.rgba.data(), 0, nullptr)) {
    image.error = decoder.message;
    // A failed read may have filled some rows, so nothing of them is kept.
    image.width = image.height = 0;
    image.rgba.clear();
  }
  png_image_free(&decoder);
  return image;
}

}  // namespace svgcheck
