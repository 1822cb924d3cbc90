// XML documents (the menu definition files) read into a small tree of elements with UTF-8 text.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvr {

struct XmlNode;

struct XmlAttribute {
  std::string name;
  std::string value;  // entities decoded, UTF-8
};

// A light handle to one element of an XmlDocument; valid while the document lives.
class XmlElement {
 public:
  const std::string& Name() const;
  // The attribute's value with entities (&amp; &lt; &#233; ...) decoded, or nullopt when the
  // element has no such attribute. Names are case-sensitive, as XML says.
  std::optional<std::string> Attribute(std::string_view name) const;
  // All attributes in document order.
  const std::vector<XmlAttribute>& Attributes() const;
  // Child elements only (no text, comments or instructions), in document order.
  std::vector<XmlElement> Children() const;
  // The element's own text: its text and CDATA children joined, entities decoded, line ends as
  // LF; runs of nothing but blanks between child elements are not text. "" when none.
  const std::string& Text() const;
  // Line of the element's start tag in the file (1 is the first line), for error messages.
  int Line() const;

 private:
  friend class XmlDocument;
  explicit XmlElement(const XmlNode* node) : node_(node) {}
  const XmlNode* node_;
};

class XmlDocument {
 public:
  // Reads and parses a file. Throws LoadError(path, 0, ...) when the file is missing or cannot be
  // read, LoadError(path, line, reason) when it is not well-formed XML.
  static XmlDocument Load(const std::string& path);
  // Parses bytes already read; sourceName names them in errors. The bytes are UTF-8 (a byte order
  // mark is allowed) unless the declaration says encoding="windows-1250" (or "cp1250"), in which
  // case they are converted to UTF-8 first; "ISO-8859-1" works too. Any other declared encoding
  // is refused with a LoadError.
  static XmlDocument Parse(const std::string& bytes, const std::string& sourceName);

  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;
  ~XmlDocument();

  XmlElement Root() const;

 private:
  explicit XmlDocument(std::unique_ptr<XmlNode> root);
  std::unique_ptr<XmlNode> root_;
};

}  // namespace kvr
