// The command-line tokenizer and %NAME% references. Properties: words joined by spaces
// (each quoted, or plain where it can be) split back into the same words; the command line
// loses exactly its first word; a reference expansion that knows no name, or gives every
// reference back as written, changes nothing.
//
// Input: the text NUL, then words separated by NUL.
#include <cwctype>
#include <optional>

#include "fuzz_input.h"
#include "util/percent_references.h"
#include "util/tokenizer.h"

namespace zev::fuzz {
namespace {

std::vector<std::u16string> Words(std::string_view rest) {
  std::vector<std::u16string> words;
  for (std::string_view piece : Pieces(rest)) words.push_back(Text(piece));
  return words;
}

bool Has(std::u16string_view text, char16_t c) { return text.find(c) != std::u16string_view::npos; }

// Joined so that the tokenizer must give the words back: a word that needs no quotes
// (non-empty, no space, not starting with a quote) as it is, every other one in quotes.
// A word holding a quote cannot be written at all when it also needs quotes.
std::optional<std::u16string> Joined(const std::vector<std::u16string>& words) {
  std::u16string text;
  for (const std::u16string& word : words) {
    if (!text.empty()) text += u"  ";
    const bool plain = !word.empty() && !Has(word, u' ') && word.front() != u'"';
    if (plain) {
      text += word;
    } else if (Has(word, u'"')) {
      return std::nullopt;
    } else {
      text += u"\"" + word + u"\"";
    }
  }
  return text;
}

}  // namespace
}  // namespace zev::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zev;
  using namespace zev::fuzz;
  const Fields input = SplitFields(data, size, 1);
  const std::u16string text = Text(input.fields[0]);

  size_t total = 0;
  for (const std::u16string& word : Tokenize(text)) total += word.size();
  Check(total <= text.size(), "words are taken from the text");
  SplitCommandLine(text);

  const std::vector<std::u16string> words = Words(input.rest);
  if (const auto joined = Joined(words)) {
    Check(Tokenize(*joined) == words, "joined words split back into the same words");
    const std::vector<std::u16string> arguments(words.begin() + 1, words.end());
    // The command line is trimmed of white space at both ends first.
    const bool untrimmed =
        !std::iswspace(static_cast<wint_t>(joined->front())) && !std::iswspace(static_cast<wint_t>(joined->back()));
    if (untrimmed && !words.front().empty() && words.front().front() != u'"' && !Has(words.front(), u' ')) {
      Check(SplitCommandLine(u"  " + *joined + u" \t") == arguments, "the command line loses its first word");
    }
  }

  const auto none = [](std::u16string_view) { return std::optional<std::u16string>(); };
  Check(ExpandPercentReferences(text, none) == text, "unknown references stay as written");
  const auto as_written = [](std::u16string_view name) {
    return std::optional<std::u16string>(u"%" + std::u16string(name) + u"%");
  };
  Check(ExpandPercentReferences(text, as_written) == text, "references given back as written change nothing");
  const auto empty = [](std::u16string_view) { return std::optional<std::u16string>(u""); };
  const std::u16string expanded = ExpandPercentReferences(text, empty);
  Check(expanded.size() <= text.size(), "empty values only shorten the text");
  Tokenize(expanded);
  return 0;
}
