/*
 * Reads and writes the four clip documents as XML through templates that know a document only by
 * its traits and its fields(). Loading turns a file or a resource into bytes and hands them to one
 * shared parser; saving builds the tree in memory, writes it out and swaps it into place. The
 * macro at the end ties each document's public methods to these templates.
 */
#include "ui/ClipDocuments.h"

#include <pugixml.hpp>

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "ui/ClipSerializer.h"

namespace {

template <class Doc>
bool saveDocument(Doc& doc, const std::string& path) {
  pugi::xml_document xml;
  pugi::xml_node root = xml.append_child(Doc::kRoot);
  clipio::XmlWriter writer(root);
  doc.fields(writer);

  // Written beside the target and renamed over it only once complete.
  std::filesystem::path target(path);
  // The temporary file sits in the target's own directory, so the rename does not cross file
  // systems: "out/a.xml" is first written as "out/a.xml.saving".
  std::filesystem::path temp = target;
  temp += ".saving";
  pugi::xml_encoding encoding =
      Doc::kEncoding == XmlEncoding::Utf8Bom ? pugi::encoding_utf8 : pugi::encoding_utf16_le;
  // The byte-order mark lets encoding_auto recognise either encoding when the file is loaded
  // again.
  if (!xml.save_file(temp.c_str(), "  ", pugi::format_default | pugi::format_write_bom, encoding)) {
    engine::log::error("could not write ", path, "; the old file is kept");
    // The result of the removal is dropped: the failed write is already logged, and there may be
    // no temporary file to remove.
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    engine::log::error("could not replace ", path, ": ", ec.message(), "; the old file is kept");
    // This call overwrites ec, so the rename's message has to be logged before it.
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

// Parses a whole document; nothing (and one log line) when it is malformed or has a root of
// another class.
template <class Doc>
std::optional<Doc> parseDocument(const void* bytes, size_t size, const std::string& name,
                                 engine::Resources* resources) {
  pugi::xml_document xml;
  // Only the five predefined entities and character references are read; a DTD is skipped.
  pugi::xml_parse_result parsed = xml.load_buffer(bytes, size, pugi::parse_default, pugi::encoding_auto);
  if (!parsed) {
    engine::log::error(name, ": not a readable clip document (", parsed.description(), " at byte ",
                       parsed.offset, ")");
    return std::nullopt;
  }
  pugi::xml_node root = xml.document_element();
  if (std::string_view(root.name()) != Doc::kRoot) {
    engine::log::warning(name, ": root \"", root.name(), "\" is not \"", Doc::kRoot, "\"");
    return std::nullopt;
  }
  Doc doc;
  std::string error;
  clipio::XmlReader reader(root, resources, &error);
  doc.fields(reader);
  // The reader reports through `error` rather than a return value, so it is tested once after all
  // the fields; a partly filled doc is dropped.
  if (!error.empty()) {
    engine::log::error(name, ": not a readable clip document (", error, ")");
    return std::nullopt;
  }
  return doc;
}

template <class Doc>
std::optional<Doc> loadFile(const std::string& path, engine::Resources* resources) {
  std::error_code ec;
  // A missing path or a directory ends here without a log line. Passing ec keeps the check from
  // throwing.
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  // Binary mode matters: line-end translation would damage UTF-16 text before the parser sees it.
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::string bytes;
  char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
  std::fclose(f);
  return parseDocument<Doc>(bytes.data(), bytes.size(), path, resources);
}

template <class Doc>
std::optional<Doc> loadResource(engine::Resources& resources, std::string path) {
  // The search starts again from the front after each cut, so a ".xml" formed by a cut goes too:
  // "a.x.xmlml" becomes "a.xml", then "a".
  if (Doc::kStripXml)
    for (size_t at; (at = path.find(".xml")) != std::string::npos;) path.erase(at, 4);
  if (!resources.find(path, {".xml", ".txt", ".bytes", ""})) return std::nullopt;
  std::optional<std::vector<uint8_t>> bytes = resources.loadBytes(path);
  if (!bytes) return std::nullopt;
  return parseDocument<Doc>(bytes->data(), bytes->size(), path, &resources);
}

}  // namespace

// The templates are local to this source file, so the methods declared in the header need
// definitions here. A new document type needs its own line below.
#define CLIP_DOCUMENT_IO(Doc)                                                                \
  bool Doc::Save(const std::string& path) { return saveDocument(*this, path); }              \
  std::optional<Doc> Doc::Load(const std::string& path, engine::Resources* resources) {      \
    return loadFile<Doc>(path, resources);                                                   \
  }                                                                                          \
  std::optional<Doc> Doc::LoadFromResource(engine::Resources& resources, std::string path) { \
    return loadResource<Doc>(resources, std::move(path));                                    \
  }

CLIP_DOCUMENT_IO(animationcontainer)
CLIP_DOCUMENT_IO(charactercontainer)
CLIP_DOCUMENT_IO(effectcontainer)
CLIP_DOCUMENT_IO(sequencecontainer)
