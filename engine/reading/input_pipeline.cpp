/*
 * Builds one input's reader for a pass: the opener's bytes become either plain text lines or, with
 * re-layout, decoded and re-laid lines. A failed open returns null lines, with error set by the
 * opener.
 */
#include "input_pipeline.h"

#include "input_decoder.h"
#include "relaid_line_source.h"
#include "text_line_reader.h"

namespace geoplait {

OpenedInput OpenInputLines(InputOpener& opener, const std::string& path,
                           const ReadingOptions& options, int& error) {
  OpenedInput opened;
  std::unique_ptr<ByteSource> bytes = opener.Open(path, error);
  if (!bytes) {
    return opened;
  }
  if (!options.relayout) {
    opened.lines = std::make_unique<TextLineReader>(std::move(bytes));
    return opened;
  }
  auto decoded = std::make_unique<InputDecoder>(std::move(bytes), options.merged_encoding);
  auto relaid = std::make_unique<RelaidLineSource>(std::move(decoded), options.renames,
                                                   options.first, options.mark_segment_children);
  // Both values are read before the move below, which leaves relaid null.
  opened.gpx_start_tag = relaid->GpxStartTag();
  opened.merged_encoding = relaid->MergedEncoding();
  opened.lines = std::move(relaid);
  return opened;
}

}  // namespace geoplait
