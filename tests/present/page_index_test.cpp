// IndexPages: line ends folded in place, page starts recorded, the 39-page limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_platform.h"
#include "present/markup.h"
#include "platform/stop.h"

namespace {

// Tests IndexPages on loaded texts. It rewrites each CR LF in place as a blank and a LF, and
// records in pages 1 to numPages the offset just past each ^EP. For "one^EPtwo^EPtail" these
// offsets are 6 and 12. Indexed keeps the byte buffer and the document together, so the page
// entries can be checked against the buffer's address. The cases cover letter case, lone and
// doubled CRs, a second run of the indexer and the 39-page limit.
struct Indexed {
  std::vector<uint8_t> bytes;
  TextDocument document;
};

// Page 0 must point at the whole buffer, terminator included, before IndexPages runs, since that
// is where it finds the text.
void Index(Indexed& indexed, const std::string& text) {
  indexed.bytes.assign(text.begin(), text.end());
  indexed.bytes.push_back(0);
  indexed.document.pages[0] = FarPtr{indexed.bytes.data(), static_cast<uint32_t>(indexed.bytes.size()), 0};
  IndexPages(indexed.document);
}

// Drops the terminator so the folded text compares as a plain string.
std::string TextOf(const Indexed& indexed) {
  return std::string(indexed.bytes.begin(), indexed.bytes.end() - 1);
}

struct IndexCase {
  const char* name;
  std::string text;
  std::string folded;
  int numPages;
  std::vector<uint32_t> entries;  // offsets of entries 1..numPages
};

// Offsets are positions in the folded text. "p1 \n^EP" ends at 7, and " \np2^EP" brings the second
// page end to 14.
TEST(IndexPagesTest, FoldsLineEndsAndFindsPageStarts) {
  const IndexCase cases[] = {
      {"two page ends", "one^EPtwo^EPtail", "one^EPtwo^EPtail", 2, {6, 12}},
      {"no page end", "just text", "just text", 0, {}},
      {"lower-case letters name no code", "a^epb", "a^epb", 0, {}},
      {"a page end inside a word", "ab^EPcd", "ab^EPcd", 1, {5}},
      {"CR LF becomes blank LF", "a\r\nb\r\n", "a \nb \n", 0, {}},
      {"CR CR LF keeps the first CR", "a\r\r\nb", "a\r \nb", 0, {}},
      {"a lone CR stays", "a\rb\r", "a\rb\r", 0, {}},
      {"page starts count folded bytes", "p1\r\n^EP\r\np2^EP", "p1 \n^EP \np2^EP", 2, {7, 14}},
      {"a code cut by the terminator", "ab^E", "ab^E", 0, {}},
      {"a caret at the very end", "ab^", "ab^", 0, {}},
  };
  for (const IndexCase& c : cases) {
    Indexed indexed;
    Index(indexed, c.text);
    EXPECT_EQ(TextOf(indexed), c.folded) << c.name;
    ASSERT_EQ(indexed.document.numPages, c.numPages) << c.name;
    EXPECT_EQ(indexed.document.pages[0].offset, 0u) << c.name;
    for (int i = 1; i <= c.numPages; ++i) {
      EXPECT_EQ(indexed.document.pages[i].block, indexed.bytes.data()) << c.name;
      EXPECT_EQ(indexed.document.pages[i].offset, c.entries[i - 1]) << c.name << " entry " << i;
    }
  }
}

// The first pass leaves no CR LF, so a second pass must keep the text and the page offsets as they
// were.
TEST(IndexPagesTest, RunningTwiceChangesNothingMore) {
  Indexed indexed;
  Index(indexed, "first\r\n^EP\r\nsecond\r\r\n^EPthird\r\n");
  const std::string once = TextOf(indexed);
  const TextDocument before = indexed.document;
  IndexPages(indexed.document);
  EXPECT_EQ(TextOf(indexed), once);
  ASSERT_EQ(indexed.document.numPages, before.numPages);
  for (int i = 0; i <= before.numPages; ++i) EXPECT_EQ(indexed.document.pages[i].offset, before.pages[i].offset);
}

std::string PageEnds(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "p^EP";
  return text;
}

// Each "p^EP" is 4 bytes, so the 39th entry sits at 156. A 40th page end raises a Stop that names
// the count.
TEST(IndexPagesTest, ThirtyNinePageEndsAreTheMost) {
  StartTestPlatform();
  Indexed indexed;
  Index(indexed, PageEnds(39));
  EXPECT_EQ(indexed.document.numPages, 39);
  EXPECT_EQ(indexed.document.pages[39].offset, 39u * 4u);

  Indexed tooMany;
  std::string message;
  try {
    Index(tooMany, PageEnds(40));
  } catch (const Stop& stop) {
    message = stop.message();
  }
  EXPECT_EQ(message, "SHELL ERROR : Too many TextPresenter() pages. --> 40");
}

}  // namespace
