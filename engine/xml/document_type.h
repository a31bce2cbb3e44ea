#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace geoplait {

// Finds where a document type ends as its bytes arrive: in its internal subset a '>' or ']'
// may stand in a quoted string, a comment or a processing instruction, and ends nothing there.
class DocumentTypeScanner {
 public:
  // Where in chunk, the next bytes of the markup after "<!DOCTYPE", it ends (one past its
  // '>'), or npos.
  std::size_t Scan(std::string_view chunk);

 private:
  enum class State { kHead, kSubset, kDeclaration, kComment, kInstruction, kTail };
  State state_ = State::kHead;
  char quote_ = 0;
  std::size_t opened_ = 0;    // bytes of the markup in the subset, up to the fourth
  std::uint32_t recent_ = 0;  // the last bytes, the latest lowest
};

// What a document type declares that references in the file depend on: its general entities,
// and whether it may declare more where a reader of the file alone cannot see.
class DocumentType {
 public:
  // How the file may use an entity.
  enum class Entity {
    kUndeclared,
    kText,      // its text holds no markup, and references only characters and such entities
    kMarkup,    // its text holds markup, or references that a reader must follow further
    kExternal,  // a file of its own
    kUnparsed,  // data in another format, which no reference may name
  };

  // Reads the whole markup, from "<!DOCTYPE" through its '>'. False where it is not
  // well-formed: Problem() tells why, at byte ProblemAt() of it.
  bool Read(std::string_view markup);
  const std::string& Problem() const { return problem_; }
  std::size_t ProblemAt() const { return problem_at_; }

  Entity Find(std::string_view name) const;
  // Whether an external subset or a parameter entity may declare what the file names.
  bool MayDeclareMore() const { return may_declare_more_; }
  // Whether it gives attributes values of their own, which elements without them then have.
  bool DefaultsAttributes() const { return defaults_attributes_; }

 private:
  bool Fail(std::size_t at, std::string problem);
  bool ReadSubset(std::string_view text, std::size_t& i);
  bool ReadEntity(std::string_view text, std::size_t& i);
  bool ReadOtherDeclaration(std::string_view text, std::size_t& i);
  bool ReadExternalId(std::string_view text, std::size_t& i, bool system_optional);
  bool ReadLiteral(std::string_view text, std::size_t& i, std::string_view& value);
  Entity Classify(std::string_view value, std::size_t at, bool& ok);

  std::unordered_map<std::string, Entity> entities_;
  bool may_declare_more_ = false;
  bool defaults_attributes_ = false;
  std::string problem_;
  std::size_t problem_at_ = 0;
};

}  // namespace geoplait
