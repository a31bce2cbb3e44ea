/*
 * Lays a VersionNode tree out in the byte format that FindValue reads. Write appends nodes
 * depth-first: it reserves a header, writes the padded key and the padded value, writes the
 * children recursively, and then fills in the header once the full length is known. Serialize
 * clears the output first, so the root lands at offset 0.
 */
#include "version_tree_writer.h"

#include <cstring>
#include <limits>
#include <utility>

namespace geoplait::version {

namespace {

void Pad(std::vector<std::byte>& out) {
  out.resize(AlignUp(out.size()), std::byte{0});
}

template <typename T>
void Put(std::vector<std::byte>& out, std::size_t at, T value) {
  std::memcpy(out.data() + at, &value, sizeof value);
}

bool Write(const VersionNode& node, std::vector<std::byte>& out, std::string& error) {
  if (node.value.size() > std::numeric_limits<std::uint16_t>::max()) {
    error = "the value of " + node.key + " is too long";
    return false;
  }
  const std::size_t begin = out.size();
  // The header stays zero here and is patched at the end, because its length has to cover the
  // children written below.
  out.resize(begin + kNodeHeaderSize);
  for (char c : node.key) {
    out.push_back(static_cast<std::byte>(c));
  }
  out.push_back(std::byte{0});
  Pad(out);
  out.insert(out.end(), node.value.begin(), node.value.end());
  Pad(out);
  for (const VersionNode& child : node.children) {
    if (!Write(child, out, error)) {
      return false;
    }
  }
  const std::size_t length = out.size() - begin;
  if (length > std::numeric_limits<std::uint32_t>::max()) {
    error = "the node " + node.key + " is too long";
    return false;
  }
  // Put takes an offset, not a pointer, because out may reallocate while children are appended.
  Put(out, begin, static_cast<std::uint32_t>(length));
  Put(out, begin + 4, static_cast<std::uint16_t>(node.value.size()));
  Put(out, begin + 6, static_cast<std::uint16_t>(node.kind));
  return true;
}

}  // namespace

VersionNode VersionNode::Text(std::string key, std::string_view text) {
  VersionNode node{std::move(key), kTextValue, {}, {}};
  for (char c : text) {
    node.value.push_back(static_cast<std::byte>(c));
  }
  node.value.push_back(std::byte{0});
  return node;
}

VersionNode VersionNode::Words(std::string key, const std::vector<std::uint32_t>& words) {
  VersionNode node{std::move(key), kBinaryValue, {}, {}};
  node.value.resize(words.size() * sizeof(std::uint32_t));
  // An empty vector's data() may be null, so the copy is skipped. Otherwise the words are copied
  // in host byte order, the same order ReadU32 reads them in.
  if (!words.empty()) {
    std::memcpy(node.value.data(), words.data(), node.value.size());
  }
  return node;
}

bool Serialize(const VersionNode& root, std::vector<std::byte>& out, std::string& error) {
  out.clear();
  return Write(root, out, error);
}

}  // namespace geoplait::version
