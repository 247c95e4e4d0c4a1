// The legibility findings the scripted walk writes beside a shot: read back as written, bad lines
// refused, and the walk fixtures' helper failing on exactly the failing kinds its excuses leave.
#include "LegibilityCheck.h"
#include "ReferenceImage.h"
#include "TempDir.h"

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using rendertest::LegibilityExcuse;
using rendertest::LegibilityFinding;
using rendertest::LegibilityKind;

// The path is built from the name, so "title" gives "Scene#0/dialog/title", the string the failure
// messages are searched for later. The three fields for a second label stay at their defaults; a
// test about an overlap has to fill them itself.
LegibilityFinding madeFinding(LegibilityKind kind, const std::string& name, const std::string& text)
{
    LegibilityFinding f;
    f.kind = kind;
    f.name = name;
    f.path = "Scene#0/dialog/" + name;
    f.text = text;
    f.detail = "made for the test";
    f.x = 12.5f;
    f.y = 40.f;
    f.width = 88.f;
    f.height = 17.5f;
    return f;
}

// Compares field by field, so a failure names the field that was lost. A field added to
// LegibilityFinding needs its own line here, or the round trip will not cover it.
void expectSameFinding(const LegibilityFinding& read, const LegibilityFinding& written)
{
    EXPECT_EQ(read.kind, written.kind);
    EXPECT_EQ(read.name, written.name);
    EXPECT_EQ(read.path, written.path);
    EXPECT_EQ(read.text, written.text);
    EXPECT_EQ(read.otherPath, written.otherPath);
    EXPECT_EQ(read.otherName, written.otherName);
    EXPECT_EQ(read.otherText, written.otherText);
    EXPECT_EQ(read.detail, written.detail);
    EXPECT_FLOAT_EQ(read.x, written.x);
    EXPECT_FLOAT_EQ(read.y, written.y);
    EXPECT_FLOAT_EQ(read.width, written.width);
    EXPECT_FLOAT_EQ(read.height, written.height);
}

TEST(LegibilityFindingsFile, ReadsBackEachKindWithTheFieldsAsWritten)
{
    std::vector<LegibilityFinding> written;
    // The edits below go by index and rely on this order: written[2] is the overlap, written[3]
    // the low contrast, written[4] the raw value. The kind's own name goes into the label, so the
    // trace tells which kind failed.
    for (LegibilityKind kind : {LegibilityKind::OutsidePanel, LegibilityKind::OutsideViewport, LegibilityKind::Overlap,
                                LegibilityKind::LowContrast, LegibilityKind::RawValue, LegibilityKind::StaleExcuse})
        written.push_back(madeFinding(kind, std::string("label-") + rendertest::legibilityKindName(kind), "Gold"));
    // Texts a label may hold: tabs, line ends and backslashes, and nothing at all.
    written[0].text = "two\tcolumns";
    // Tabs separate fields and line ends separate findings, so these characters must be escaped on
    // writing or one finding would read back as several broken ones. The final carriage return
    // would be lost if the reader trimmed its lines.
    written[1].text = "first line\nsecond line\r";
    // In memory this is C:\path\t, a backslash followed by the letter t. If backslashes were
    // written unescaped, the end would read back as a tab.
    written[2].text = "C:\\path\\t";
    written[2].otherPath = "Scene#0/dialog/price";
    written[2].otherName = "price";
    written[2].otherText = "1500";
    // An empty field has to keep its place between the separators; dropping it would leave the
    // line a field short.
    written[3].text = "";
    written[4].detail = "";

    std::stringstream file;
    rendertest::writeFindings(file, written);
    std::string error;
    const std::optional<std::vector<LegibilityFinding>> read = rendertest::readFindings(file, &error);
    ASSERT_TRUE(read) << error;
    // Fatal on purpose: the loop indexes the read findings by the written count.
    ASSERT_EQ(read->size(), written.size());
    for (size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(written[i].name);
        expectSameFinding((*read)[i], written[i]);
    }

    // A file without findings is valid and gives an empty list, which differs from the empty
    // optional that means refusal. The error argument may be left out.
    std::stringstream empty;
    rendertest::writeFindings(empty, {});
    const std::optional<std::vector<LegibilityFinding>> none = rendertest::readFindings(empty);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

// The bad lines are made from one well-formed line with a single place altered, so a refusal can
// be put down to that place.
TEST(LegibilityFindingsFile, RefusesALineThatIsNoFinding)
{
    std::stringstream good;
    rendertest::writeFindings(good, {madeFinding(LegibilityKind::Overlap, "title", "Shop")});
    // Drops the line end that the writer puts after the finding.
    const std::string line = good.str().substr(0, good.str().size() - 1);
    // Starts at the first tab, so a kind name put in front of it makes a whole line again.
    const std::string tail = line.substr(line.find('\t'));
    struct BadLine {
        const char* name;
        std::string line;
    };
    // The last field is a box number, so cutting at the last tab removes or replaces that number.
    // For the unknown escape, the search from position 1 skips the tail's leading tab and finds
    // the end of the name, which "title\q" then replaces.
    const BadLine cases[] = {
        {"an unknown kind", "hidden" + tail},
        {"a field too few", line.substr(0, line.rfind('\t'))},
        {"a field too many", line + "\t1"},
        {"an unknown escape", "overlap\ttitle\\q" + tail.substr(tail.find('\t', 1))},
        {"an escape cut off", line + "\\"},
        {"a box that is no number", line.substr(0, line.rfind('\t')) + "\twide"},
        {"an empty box field", line.substr(0, line.rfind('\t')) + "\t"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.name);
        // A good line comes first, so the reader must give up the whole file rather than return
        // the findings it had already read.
        std::stringstream file(good.str() + c.line + "\n");
        std::string error;
        EXPECT_FALSE(rendertest::readFindings(file, &error));
        // The error is the offending line itself, without its line end, and not the good line
        // before it.
        EXPECT_EQ(error, c.line);
    }
}

// Googletest builds a new fixture for each test, so a findings file left by one test is not seen
// by the other.
class WalkShotLegibility : public ::testing::Test {
protected:
    // The shot's findings file as the walk writes it.
    std::string writeShot(const std::vector<LegibilityFinding>& findings)
    {
        std::stringstream file;
        rendertest::writeFindings(file, findings);
        // The file is named after the shot with a suffix added, while the path returned is the
        // shot's own. The picture is never written, so the helper has to judge from the findings
        // alone. A second call overwrites the first.
        dir.write("shop.png.legibility.txt", file.str());
        return dir.path + "shop.png";
    }

    TempDir dir;
};

// Besides pass or fail, the message has to hold what a reader needs to find the label in the shot.
TEST_F(WalkShotLegibility, FailsOnTheFailingKindsItsExcusesLeaveNamingTheShotNodeAndText)
{
    LegibilityFinding overlap = madeFinding(LegibilityKind::Overlap, "title", "Shop");
    overlap.otherPath = "Scene#0/dialog/price";
    overlap.otherName = "price";
    overlap.otherText = "1500";
    struct ShotCase {
        const char* name;
        std::vector<LegibilityFinding> findings;
        std::vector<LegibilityExcuse> excuses;
        std::vector<std::string> failing; // texts the failure names, empty for a pass
    };
    // An excuse needs both the node name and the kind to match. The one for "title" names another
    // kind, so the overlap still fails and the excuse is reported as stale along with its reason.
    // For an overlap, the name of either label will do.
    const ShotCase cases[] = {
        {"no findings", {}, {}, {}},
        {"low contrast", {madeFinding(LegibilityKind::LowContrast, "hint", "Tap")}, {},
         {"shop.png", "low-contrast", "Scene#0/dialog/hint", "\"Tap\""}},
        {"low contrast excused by its node", {madeFinding(LegibilityKind::LowContrast, "hint", "Tap")},
         {{"hint", LegibilityKind::LowContrast, "the hint is dimmed by design"}}, {}},
        {"a raw value", {madeFinding(LegibilityKind::RawValue, "stamp", "1767000000")}, {},
         {"shop.png", "raw-value", "Scene#0/dialog/stamp", "\"1767000000\""}},
        {"outside its panel", {madeFinding(LegibilityKind::OutsidePanel, "body", "Two apples")}, {},
         {"shop.png", "outside-panel", "Scene#0/dialog/body", "\"Two apples\""}},
        {"outside the viewport", {madeFinding(LegibilityKind::OutsideViewport, "caption", "Gold")}, {},
         {"outside-viewport", "\"Gold\""}},
        {"an overlap", {overlap}, {}, {"overlap", "Scene#0/dialog/title", "\"Shop\"", "\"1500\""}},
        {"an overlap excused by its second label", {overlap},
         {{"price", LegibilityKind::Overlap, "the price is stamped on the title"}}, {}},
        {"an excuse of another kind leaves it and goes stale", {overlap},
         {{"title", LegibilityKind::OutsidePanel, "meant"}}, {"overlap", "stale-excuse", "meant"}},
        {"an excuse matching nothing", {}, {{"banner", LegibilityKind::Overlap, "meant"}},
         {"stale-excuse", "banner", "meant"}},
    };
    for (const ShotCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The helper returns its verdict instead of failing the test, so failing outcomes can be
        // checked here. A case passes exactly when its list of expected texts is empty.
        const ::testing::AssertionResult result = rendertest::walkShotLegible(writeShot(c.findings), c.excuses);
        EXPECT_EQ(bool(result), c.failing.empty()) << result.message();
        for (const std::string& named : c.failing)
            EXPECT_NE(std::string(result.message()).find(named), std::string::npos) << named << " in\n"
                                                                                   << result.message();
    }
}

TEST_F(WalkShotLegibility, FailsWhenTheFindingsAreMissingOrUnreadable)
{
    // Nothing was written for this shot. A missing file must fail, unlike the empty one above, or
    // a walk that never ran the check would pass.
    const ::testing::AssertionResult missing = rendertest::walkShotLegible(dir.path + "home.png");
    EXPECT_FALSE(missing);
    EXPECT_NE(std::string(missing.message()).find("home.png"), std::string::npos) << missing.message();

    // The kind is known but the other fields are missing; the message has to quote the line so it
    // can be found in the file.
    dir.write("shop.png.legibility.txt", "overlap\tonly two fields\n");
    const ::testing::AssertionResult unreadable = rendertest::walkShotLegible(dir.path + "shop.png");
    EXPECT_FALSE(unreadable);
    EXPECT_NE(std::string(unreadable.message()).find("only two fields"), std::string::npos) << unreadable.message();
}

} // namespace
