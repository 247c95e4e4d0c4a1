#pragma once
// A check of a drawn dialog state for text a player cannot read: labels leaving their panel or the
// viewport, labels over each other, text too faint against what is drawn under it, and raw values
// (Unix times, asset names, template ids) shown as text.
//
// A label's box is where its glyphs are drawn (not its line boxes or dimensions, wider than the ink).
// It counts when it and every ancestor are visible, its displayed opacity and text alpha are
// above 0, its text is not empty, some of its box lies inside the clipping layouts around it and no
// backdrop drawn after it lies over its centre (it is behind a dialog, or under a dim layer).
//
// Its panel is the nearest backdrop found walking up from the label: at each ancestor, the last
// drawn of its children before the branch holding the label, else the ancestor itself, that is a
// upright backdrop (a sprite or nine-slice, a colour layer, a draw node with shapes, or a node
// named in panelNames) whose world box contains the label's anchor, is at least the label's area and holds
// at least half of the label (a picture the label merely starts on is no panel of it). A backdrop
// covering the whole viewport (a dim layer) is no panel; a clipping layout ends the search, as its
// own box is where the label may show. Without a panel the viewport is the bound, for the part of
// the label its clipping layouts let show.
//
// Contrast (WCAG relative luminance of linearised sRGB, below minContrast is a finding): the text
// colour (text colour x displayed colour, its alpha blended over the ground) against the ground
// under the label; an outlined label is judged against its outline too and keeps the better ratio.
// The ground is the dominant colour, in buckets of 16 shades a channel, of the pixels in the label's
// box and 2 points around it that are not the label's own: within 48 shades of the text colour, or
// of the outline or shadow colour where the letters put those (the outline within its width of a
// letter pixel, the shadow a point around a letter pixel moved by the shadow's offset), so a ground
// that merely resembles the shadow still counts. Glyph edges blend into many buckets, the ground
// stays in one. Colours within 48 shades are under
// 3:1 anyway, so a box of those colours only is text on a matching colour (ratio 1).
//
// Bounds and overlaps allow slackPoints, and an outlined label its outline's width more (its halo
// may touch an edge or the next text). A raw value is a run of nine or more digits not starting with
// 0 (a Unix time; an account or phone number keeps its leading zero), a word starting IMG or img and
// a digit or underscore, a file extension of an asset (.png, .bin, ...), or digits only in a label
// named in nameLabels.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace cocos2d {
class Node;
} // namespace cocos2d

namespace qarn::diagnostics {

// RGBA bytes of a drawn frame; a point of the tree is pixelsPerPoint pixels, the frame's lower left
// corner the tree's origin.
struct FrameView {
    const unsigned char* rgba = nullptr;
    int width = 0;
    int height = 0;
    bool bottomUp = true; // rows from the bottom, as read back from GL
    float pixelsPerPoint = 1.f;
};

enum class LegibilityKind { OutsidePanel, OutsideViewport, Overlap, LowContrast, RawValue, StaleExcuse };

const char* legibilityKindName(LegibilityKind kind);

struct LegibilityFinding {
    LegibilityKind kind = LegibilityKind::OutsidePanel;
    std::string name; // the label's node name
    std::string path; // names (or Type#index) from the root down to it
    std::string text;
    std::string otherPath; // the second label of an overlap, the panel left
    std::string otherName; // the second label's node name of an overlap
    std::string otherText;
    std::string detail;
    float x = 0, y = 0, width = 0, height = 0; // the label's world box, in points from the lower left
};

// A finding the design means: the node (its name or path; for an overlap either label) and the
// kind of finding it is excused from.
struct LegibilityExcuse {
    std::string node;
    LegibilityKind kind = LegibilityKind::Overlap;
    std::string reason;
};

struct LegibilityOptions {
    std::vector<std::string> panelNames; // nodes that are panels though they draw nothing
    std::vector<std::string> nameLabels; // labels that must show a name, never an id of digits only
    std::vector<LegibilityExcuse> excuses;
    double minContrast = 3.0;
    float slackPoints = 1.f; // how far a box may leave its bound or go into another's
};

// Findings in tree order; excused ones left out, and each excuse that matched none reported.
std::vector<LegibilityFinding> checkLegibility(cocos2d::Node* root, const FrameView& frame,
                                               const LegibilityOptions& options = LegibilityOptions());

std::ostream& operator<<(std::ostream& out, const LegibilityFinding& finding);
void PrintTo(const LegibilityFinding& finding, std::ostream* out);
std::string describeFindings(const std::vector<LegibilityFinding>& findings);

// The findings the excuses do not cover, and a stale-excuse finding for each excuse that matched none.
std::vector<LegibilityFinding> excuseFindings(const std::vector<LegibilityFinding>& findings,
                                              const std::vector<LegibilityExcuse>& excuses);

// Findings as lines of a file kept beside a picture: the kind's name, then the name, path, text,
// other path, other name, other text, detail and box, tab-separated, with tabs, line ends and
// backslashes escaped. readFindings gives them back, or nothing (and the bad line in *error) for a
// line that is not one.
void writeFindings(std::ostream& out, const std::vector<LegibilityFinding>& findings);
std::optional<std::vector<LegibilityFinding>> readFindings(std::istream& in, std::string* error = nullptr);

} // namespace qarn::diagnostics
