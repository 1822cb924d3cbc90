// XML through pugixml: the file is brought to UTF-8, parsed, and copied into our own element tree
// with the line of every start tag.
#include "platform/xml.h"

#include <algorithm>
#include <pugixml.hpp>

#include "platform/file_system.h"
#include "platform/load_error.h"
#include "platform/name_compare.h"
#include "platform/text_file.h"
#include "platform/utf8.h"

namespace kvr {

struct XmlNode {
  std::string name;
  std::vector<XmlAttribute> attributes;
  std::vector<XmlNode> children;  // elements only
  std::string text;
  int line = 0;
};

namespace {

// Deeper nesting than any menu needs means a broken or hostile file; refusing it keeps the
// recursive copy and the tree's destruction well inside the stack.
constexpr int kMaxDepth = 256;

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Offsets at which each line starts; LF, CR LF and a lone CR each end a line.
std::vector<size_t> LineStarts(std::string_view text) {
  std::vector<size_t> starts{0};
  for (size_t i = 0; i < text.size(); ++i) {
    // A CR directly before an LF is skipped so the pair counts once: "a\r\nb" gives the starts 0
    // and 3.
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      starts.push_back(i + 1);
    }
  }
  return starts;
}

int LineAt(const std::vector<size_t>& lineStarts, std::ptrdiff_t offset) {
  if (offset < 0) return 0;
  auto it = std::upper_bound(lineStarts.begin(), lineStarts.end(), static_cast<size_t>(offset));
  return static_cast<int>(it - lineStarts.begin());
}

// The encoding named by the XML declaration at the start of the text, lower case; "" without one.
std::string DeclaredEncoding(std::string_view text) {
  if (text.substr(0, 5) != "<?xml") return "";
  // Cutting at "?>" keeps the search from matching "encoding" in the document's body; without a
  // "?>" the whole text is searched.
  const std::string_view declaration = text.substr(0, text.find("?>"));
  const size_t key = declaration.find("encoding");
  if (key == std::string_view::npos) return "";
  size_t quote = declaration.find_first_of("\"'", key);
  if (quote == std::string_view::npos) return "";
  const size_t end = declaration.find(declaration[quote], quote + 1);
  if (end == std::string_view::npos) return "";
  return NameKey(declaration.substr(quote + 1, end - quote - 1));
}

std::string Latin1ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Latin-1 byte values are Unicode code points, so 0xE9 becomes U+00E9. The cast matters where
    // char is signed: such a byte would otherwise arrive negative.
    AppendUtf8(&out, static_cast<unsigned char>(c));
  }
  return out;
}

// The document's bytes as UTF-8 without a byte order mark, so that pugixml's offsets are offsets
// into the text we count lines in.
std::string ToUtf8(const std::string& bytes, const std::string& sourceName) {
  std::string_view text = bytes;
  // The mark has to go first, because DeclaredEncoding expects "<?xml" at offset 0.
  if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());
  const std::string encoding = DeclaredEncoding(text);
  if (encoding.empty() || encoding == "utf-8" || encoding == "utf8") return std::string(text);
  if (encoding == "windows-1250" || encoding == "cp1250") return Windows1250ToUtf8(text);
  if (encoding == "iso-8859-1" || encoding == "latin1") return Latin1ToUtf8(text);
  throw LoadError(sourceName, 1, "unsupported encoding \"" + LineExcerpt(encoding) + "\"");
}

class TreeCopier {
 public:
  TreeCopier(const std::string& utf8, const std::string& sourceName)
      : lineStarts_(LineStarts(utf8)), sourceName_(sourceName) {}

  void Copy(const pugi::xml_node& from, XmlNode& to, int depth) const {
    to.line = LineAt(lineStarts_, from.offset_debug());
    // The root is depth 0, so depth 256 still passes and 257 throws. The line is set beforehand so
    // the error can name it.
    if (depth > kMaxDepth) throw LoadError(sourceName_, to.line, "elements nested too deeply");
    to.name = from.name();
    for (const pugi::xml_attribute& attribute : from.attributes()) {
      to.attributes.push_back({attribute.name(), attribute.value()});
    }
    size_t elementCount = 0;
    for (const pugi::xml_node& child : from.children()) {
      if (child.type() == pugi::node_element) ++elementCount;
    }
    to.children.reserve(elementCount);
    for (const pugi::xml_node& child : from.children()) {
      if (child.type() == pugi::node_element) {
        to.children.emplace_back();
        // The reference to back() stays valid through the recursion, which grows only the child's
        // own vector.
        Copy(child, to.children.back(), depth + 1);
      } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
        // Pieces on both sides of a child element are joined without a separator: <a>x<b/>y</a>
        // gives "xy".
        to.text += child.value();
      }
    }
  }

 private:
  std::vector<size_t> lineStarts_;
  const std::string& sourceName_;
};

}  // namespace

const std::string& XmlElement::Name() const { return node_->name; }

std::optional<std::string> XmlElement::Attribute(std::string_view name) const {
  for (const XmlAttribute& attribute : node_->attributes) {
    // If a name is repeated, the first occurrence wins.
    if (attribute.name == name) return attribute.value;
  }
  return std::nullopt;
}

const std::vector<XmlAttribute>& XmlElement::Attributes() const { return node_->attributes; }

std::vector<XmlElement> XmlElement::Children() const {
  std::vector<XmlElement> children;
  children.reserve(node_->children.size());
  for (const XmlNode& child : node_->children) children.push_back(XmlElement(&child));
  return children;
}

const std::string& XmlElement::Text() const { return node_->text; }

int XmlElement::Line() const { return node_->line; }

XmlDocument::XmlDocument(std::unique_ptr<XmlNode> root) : root_(std::move(root)) {}
// The special members are defined here because unique_ptr needs the complete XmlNode to delete it.
// A move hands over the heap tree without moving nodes, so existing handles then depend on the new
// owner.
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;
XmlDocument::~XmlDocument() = default;

XmlElement XmlDocument::Root() const { return XmlElement(root_.get()); }

XmlDocument XmlDocument::Parse(const std::string& bytes, const std::string& sourceName) {
  const std::string utf8 = ToUtf8(bytes, sourceName);
  pugi::xml_document document;
  const pugi::xml_parse_result result =
      document.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8);
  // This status also counts as a failed result, so it must be tested before the general check to
  // be reported without a line.
  if (result.status == pugi::status_no_document_element) {
    throw LoadError(sourceName, 0, "no root element");
  }
  if (!result) {
    throw LoadError(sourceName, LineAt(LineStarts(utf8), result.offset), result.description());
  }
  const pugi::xml_node rootElement = document.document_element();
  if (!rootElement) throw LoadError(sourceName, 0, "no root element");
  auto root = std::make_unique<XmlNode>();
  // Copy takes its own strings, so nothing in the tree refers to utf8 or the pugixml document once
  // they are destroyed.
  TreeCopier(utf8, sourceName).Copy(rootElement, *root, 0);
  return XmlDocument(std::move(root));
}

XmlDocument XmlDocument::Load(const std::string& path) {
  if (!FileSystem::Exists(path)) throw LoadError(path, 0, "file not found");
  return Parse(FileSystem::ReadFile(path, FileKind::Document), path);
}

}  // namespace kvr
