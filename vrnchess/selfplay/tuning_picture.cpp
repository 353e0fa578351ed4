/*
 * Draws a tuning history as one SVG picture, with a small chart per tunable weight and a last one
 * for the sum of the spreads. writeTuningPicture writes the styles, headings and legend, then
 * calls a panel function for each chart. A panel function first finds the range of its values,
 * builds a PanelFrame from it and sends its points through that frame, so that grid, labels and
 * curves share one scale. The chart shapes carry class names, and their colours come from the
 * style block. With no blocks, a message takes the place of the charts.
 */
#include "vrnchess/selfplay/tuning_picture.h"

#include "vrnchess/eval/evaluation_parameters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string_view>

namespace vrnchess {

namespace {

constexpr int Columns = 6;
constexpr int PanelWidth = 220;
constexpr int PanelHeight = 150;
constexpr int Margin = 16;
constexpr int HeadingHeight = 76;
constexpr int Panels = TunableCount + 1;
// Rounds up, so that a partly filled last row still gets its space: 36 panels in 6 columns give 41
// / 6 = 6 rows, and 37 would give 7.
constexpr int Rows = (Panels + Columns - 1) / Columns;
constexpr int PictureWidth = 2 * Margin + Columns * PanelWidth;
constexpr int PictureHeight = HeadingHeight + Margin + Rows * PanelHeight;

// Inside a panel: room for the name above, the value labels left, the
// generation labels below.
constexpr int PlotLeft = 44;
constexpr int PlotRight = 12;
constexpr int PlotTop = 26;
constexpr int PlotBottom = 24;

constexpr const char* BandColour = "#9ecae1";
constexpr const char* MeanColour = "#08519c";
constexpr const char* DefaultColour = "#d94801";
constexpr const char* TotalColour = "#54278f";

// Four significant digits keep the axis labels short enough for the room left of the plot; 12500
// comes out as 1.25e+04.
std::string number(double value)
{
    char text[32];
    // Adding 0.0 turns a negative zero, which a rounded end can be, into 0.
    std::snprintf(text, sizeof text, "%.4g", value + 0.0);
    return text;
}

std::string coordinate(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Needed for text from outside, which could otherwise break the markup. It reads only the input
// characters, so the ampersands it adds are not escaped again.
std::string escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// 1, 2 or 5 times a power of ten, at least `rough`.
double roundStep(double rough)
{
    // For a rough step of 30 the power is 10; 10 and 20 are too small, so 50 is taken. The
    // argument must be above zero for the logarithm, which the widening in PanelFrame's
    // constructor ensures.
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0})
        if (factor * power >= rough)
            return factor * power;
    // Reached when even five times the power is too small: 70 gives 100.
    return 10.0 * power;
}

// Maps generations and values of one panel to picture coordinates.
class PanelFrame {
public:
    // Panels fill a row from left to right before the next one starts. Panel 8 is in column 2 of
    // row 1, so left is 16 + 2 * 220 = 456 and top is 76 + 150 = 226. lastGeneration is kept at 1
    // or more because x divides by it.
    PanelFrame(int panel, int generations, double low, double high)
        : left(Margin + (panel % Columns) * PanelWidth), top(HeadingHeight + (panel / Columns) * PanelHeight),
          lastGeneration(generations > 1 ? generations - 1 : 1)
    {
        // A flat or narrow range is widened to 1 around its middle, or y would divide by zero. A
        // range of 20 to 20 becomes 19.5 to 20.5.
        if (high - low < 1.0) {
            const double middle = (high + low) / 2;
            low = middle - 0.5;
            high = middle + 0.5;
        }
        // Ends on round numbers, so the labels read at a glance.
        const double step = roundStep((high - low) / 4);
        // Rounding outwards keeps the whole range inside the frame. Values from 12 to 95 ask for a
        // step of at least 20.75 and get 50, so the axis runs from 0 to 100 with 50 in the middle.
        bottomValue = std::floor(low / step) * step;
        topValue = std::ceil(high / step) * step;
        // Both ends are multiples of the step, so a sum below half a step can only be a rounding
        // remainder; it is set to 0 to keep a stray tiny number off the label.
        middleValue = std::fabs(bottomValue + topValue) < step / 2 ? 0.0 : (bottomValue + topValue) / 2;
    }

    double x(double generation) const
    {
        // Generation 0 falls on the left edge of the plot and lastGeneration on the right edge,
        // 164 units further on.
        return left + PlotLeft + generation * (PanelWidth - PlotLeft - PlotRight) / lastGeneration;
    }
    double y(double value) const
    {
        const double plotHeight = PanelHeight - PlotTop - PlotBottom;
        // SVG's y grows downwards, so the distance is taken from topValue: the top value lies on
        // the upper edge and the bottom value 100 units below it.
        return top + PlotTop + (topValue - value) * plotHeight / (topValue - bottomValue);
    }
    std::string point(double generation, double value) const
    {
        return coordinate(x(generation)) + "," + coordinate(y(value));
    }

    // Frame, name, value range and generation range.
    void writeFrame(std::ostream& out, const std::string& name, int generations) const
    {
        out << "<g class=\"frame\"><rect x=\"" << left + PlotLeft << "\" y=\"" << top + PlotTop << "\" width=\""
            << PanelWidth - PlotLeft - PlotRight << "\" height=\"" << PanelHeight - PlotTop - PlotBottom
            << "\"/></g>\n";
        out << "<line class=\"grid\" x1=\"" << left + PlotLeft << "\" y1=\"" << coordinate(y(middleValue))
            << "\" x2=\"" << left + PanelWidth - PlotRight << "\" y2=\"" << coordinate(y(middleValue)) << "\"/>\n";
        out << "<text class=\"name\" x=\"" << left + 6 << "\" y=\"" << top + PlotTop - 8 << "\">" << escaped(name)
            << "</text>\n";
        // The y of an SVG text is its baseline. Adding 4 centres this label on the grid line,
        // adding 9 hangs the top label below the upper edge, and the bottom label stands on the
        // lower edge.
        out << "<text class=\"value\" x=\"" << left + PlotLeft - 4 << "\" y=\"" << coordinate(y(middleValue) + 4)
            << "\">" << number(middleValue) << "</text>\n";
        out << "<text class=\"value\" x=\"" << left + PlotLeft - 4 << "\" y=\"" << coordinate(y(topValue) + 9)
            << "\">" << number(topValue) << "</text>\n";
        out << "<text class=\"value\" x=\"" << left + PlotLeft - 4 << "\" y=\"" << coordinate(y(bottomValue))
            << "\">" << number(bottomValue) << "</text>\n";
        out << "<text class=\"generation\" x=\"" << coordinate(x(0)) << "\" y=\"" << top + PanelHeight - 10
            << "\">0</text>\n";
        // With a single block the axis still spans 0 to 1, but there is no generation 1 to name.
        if (generations > 1)
            out << "<text class=\"generation\" x=\"" << coordinate(x(lastGeneration)) << "\" y=\""
                << top + PanelHeight - 10 << "\">" << lastGeneration << "</text>\n";
    }

private:
    int left;
    int top;
    int lastGeneration;
    double bottomValue = 0;
    double topValue = 1;
    double middleValue = 0.5;
};

// Generations 0..n-1 along x; a single block is drawn across the panel.
std::vector<double> generationsOf(int blocks)
{
    std::vector<double> at;
    for (int g = 0; g < blocks; ++g)
        at.push_back(g);
    // The extra position gives a line its second point; with one point nothing would be seen.
    if (blocks == 1)
        at.push_back(1);
    return at;
}

void writeWeightPanel(std::ostream& out, const StatisticsHistory& history, int index)
{
    const auto& blocks = history.blocks;
    const int count = static_cast<int>(blocks.size());
    const std::vector<double> at = generationsOf(count);
    // For a single block there are two positions, so k = 1 is clamped back to block 0. The history
    // must not be empty, since size() - 1 would wrap around.
    const auto block = [&](std::size_t k) -> const StatisticsBlock::Weight& {
        return blocks[std::min<std::size_t>(k, blocks.size() - 1)].weights[index];
    };
    // The range takes in both edges of the band and the default value. A mean of 80 with spread 15
    // and default 100 gives 65 to 100, which the frame rounds to 60 to 100.
    double low = block(0).defaultValue;
    double high = low;
    for (std::size_t k = 0; k < at.size(); ++k) {
        const auto& w = block(k);
        low = std::min({low, w.mean - w.spread, static_cast<double>(w.defaultValue)});
        high = std::max({high, w.mean + w.spread, static_cast<double>(w.defaultValue)});
    }
    const PanelFrame frame(index, count, low, high);
    frame.writeFrame(out, std::to_string(index + 1) + " " + std::string(tunables[index].name), count);

    // The band is one closed outline: along its upper edge from left to right, then back along the
    // lower edge.
    out << "<polygon class=\"spread\" points=\"";
    for (std::size_t k = 0; k < at.size(); ++k)
        out << frame.point(at[k], block(k).mean + block(k).spread) << ' ';
    // The test comes before the decrement, so the unsigned index runs from the last position down
    // to 0 and the loop ends there.
    for (std::size_t k = at.size(); k-- > 0;)
        out << frame.point(at[k], block(k).mean - block(k).spread) << ' ';
    // Later shapes cover earlier ones in SVG, so both lines follow the band and stay visible on
    // it.
    out << "\"/>\n<polyline class=\"default\" points=\"";
    for (std::size_t k = 0; k < at.size(); ++k)
        out << frame.point(at[k], block(k).defaultValue) << ' ';
    out << "\"/>\n<polyline class=\"mean\" points=\"";
    for (std::size_t k = 0; k < at.size(); ++k)
        out << frame.point(at[k], block(k).mean) << ' ';
    out << "\"/>\n";
}

void writeTotalPanel(std::ostream& out, const StatisticsHistory& history)
{
    const auto& blocks = history.blocks;
    const int count = static_cast<int>(blocks.size());
    const std::vector<double> at = generationsOf(count);
    const auto total = [&](std::size_t k) { return blocks[std::min<std::size_t>(k, blocks.size() - 1)].totalSpread; };
    double low = total(0);
    double high = low;
    for (std::size_t k = 0; k < at.size(); ++k) {
        low = std::min(low, total(k));
        high = std::max(high, total(k));
    }
    // TunableCount, one past the last weight's index, selects the final panel. Zero is kept in the
    // range, so the height of the curve shows the size of the total and not just its changes.
    const PanelFrame frame(TunableCount, count, std::min(low, 0.0), high);
    frame.writeFrame(out, "total spread", count);
    out << "<polyline class=\"total\" points=\"";
    for (std::size_t k = 0; k < at.size(); ++k)
        out << frame.point(at[k], total(k)) << ' ';
    out << "\"/>\n";
}

} // namespace

void writeTuningPicture(std::ostream& out, const StatisticsHistory& history, const std::string& source)
{
    const int count = static_cast<int>(history.blocks.size());
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << PictureWidth << "\" height=\"" << PictureHeight
        << "\" viewBox=\"0 0 " << PictureWidth << ' ' << PictureHeight << "\">\n"
        << "<style>\n"
        << "text { font-family: sans-serif; fill: #222; }\n"
        << ".title { font-size: 18px; font-weight: bold; }\n"
        << ".note { font-size: 13px; }\n"
        << ".name { font-size: 11.5px; font-weight: bold; }\n"
        << ".value { font-size: 10px; text-anchor: end; fill: #555; }\n"
        << ".generation { font-size: 10px; text-anchor: middle; fill: #555; }\n"
        << ".frame rect { fill: #fafafa; stroke: #bbb; stroke-width: 1; }\n"
        << ".grid { stroke: #ddd; stroke-width: 1; }\n"
        << ".spread { fill: " << BandColour << "; fill-opacity: 0.7; stroke: none; }\n"
        << ".mean { fill: none; stroke: " << MeanColour << "; stroke-width: 1.8; }\n"
        << ".default { fill: none; stroke: " << DefaultColour << "; stroke-width: 1.4; stroke-dasharray: 5 3; }\n"
        << ".total { fill: none; stroke: " << TotalColour << "; stroke-width: 1.8; }\n"
        << "</style>\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";

    out << "<text class=\"title\" x=\"" << Margin << "\" y=\"26\">Tuning of the " << TunableCount
        << " weights: " << escaped(source) << "</text>\n";
    out << "<text class=\"note\" x=\"" << Margin << "\" y=\"46\">" << count
        << (count == 1 ? " block" : " blocks") << " drawn (generation 0 is the first block of the file), "
        << history.skippedLines << (history.skippedLines == 1 ? " line" : " lines")
        << " skipped. Over the generations:</text>\n";
    // The legend.
    const int legendY = 64;
    out << "<rect x=\"" << Margin << "\" y=\"" << legendY - 9 << "\" width=\"24\" height=\"10\" fill=\""
        << BandColour << "\"/><text class=\"note\" x=\"" << Margin + 30 << "\" y=\"" << legendY
        << "\">population mean \u00b1 spread (sd)</text>\n";
    // The line samples use the same classes as the charts, so a change of style reaches both.
    out << "<line x1=\"" << Margin + 250 << "\" y1=\"" << legendY - 4 << "\" x2=\"" << Margin + 274 << "\" y2=\""
        << legendY - 4 << "\" class=\"mean\"/><text class=\"note\" x=\"" << Margin + 280 << "\" y=\"" << legendY
        << "\">population mean</text>\n";
    out << "<line x1=\"" << Margin + 420 << "\" y1=\"" << legendY - 4 << "\" x2=\"" << Margin + 444 << "\" y2=\""
        << legendY - 4 << "\" class=\"default\"/><text class=\"note\" x=\"" << Margin + 450 << "\" y=\""
        << legendY << "\">default value</text>\n";
    out << "<line x1=\"" << Margin + 570 << "\" y1=\"" << legendY - 4 << "\" x2=\"" << Margin + 594 << "\" y2=\""
        << legendY - 4 << "\" class=\"total\"/><text class=\"note\" x=\"" << Margin + 600 << "\" y=\"" << legendY
        << "\">sum of the 35 spreads</text>\n";

    // The panel functions read block 0 without a test, so an empty history must not get to them.
    if (count == 0) {
        out << "<text class=\"title\" x=\"" << Margin << "\" y=\"" << HeadingHeight + 40
            << "\">No complete block to draw.</text>\n";
    } else {
        for (int index = 0; index < TunableCount; ++index)
            writeWeightPanel(out, history, index);
        writeTotalPanel(out, history);
    }
    out << "</svg>\n";
}

} // namespace vrnchess
