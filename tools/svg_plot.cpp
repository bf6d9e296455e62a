/*
 * Draws line charts as SVG text, built up in one string with no drawing library. SvgLineChart
 * first finds the range of all points, widens it to round tick values, and sets up two mappings
 * from data to pixels. The grid, labels and lines all go through those mappings, so they stay
 * aligned. Later elements cover earlier ones in SVG, which is why the background and grid come
 * first and the series last.
 */
#include "svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace kvfin::tool {

namespace {

// Works one character at a time, so the ampersand of an entity just added is not escaped again.
// Quotes are included because the colours go inside attribute values.
std::string escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string num(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// A step of 1, 2 or 5 times a power of ten giving about `count` ticks over span.
double niceStep(double span, int count) {
  // With a span of 30 and a count of 10, raw is 3 and power is 1, so the step is 5 and there are 6
  // intervals. Rounding up keeps the ticks from crowding. The span must be above zero for the
  // logarithm.
  double raw = span / count;
  double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (raw <= m * power) return m * power;
  return 10 * power;
}

std::string tickText(double value, double step) {
  char text[32];
  // Just enough decimals to tell neighbouring ticks apart: none for a step of 5, one for 0.5, two
  // for 0.02.
  int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step)));
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

std::string SvgLineChart(const std::string& title, const std::string& xLabel,
                         const std::string& yLabel, const std::vector<PlotSeries>& series) {
  const double width = 960, height = 540;
  const double left = 80, right = 30, top = 60, bottom = 70;
  const double plotW = width - left - right, plotH = height - top - bottom;

  // Starting from opposite infinities lets the first point set both ends of each range.
  double xMin = std::numeric_limits<double>::infinity(), xMax = -xMin;
  double yMin = xMin, yMax = -xMin;
  for (const auto& s : series)
    for (const auto& [x, y] : s.points) {
      xMin = std::min(xMin, x); xMax = std::max(xMax, x);
      yMin = std::min(yMin, y); yMax = std::max(yMax, y);
    }
  if (!(xMax > xMin)) { xMin = 0; xMax = 1; }
  // A flat series has no height to scale by, so it gets a band one unit high: a constant 4.2 is
  // first given the range 3.7 to 4.7.
  if (!(yMax > yMin)) { yMin -= 0.5; yMax += 0.5; }
  xMin = 0;
  const double xStep = niceStep(xMax - xMin, 10), yStep = niceStep(yMax - yMin, 8);
  // Rounding outwards puts the frame on tick values: data from 3.13 to 4.41 has a step of 0.2 and
  // an axis from 3.0 to 4.6.
  xMax = std::ceil(xMax / xStep) * xStep;
  yMin = std::floor(yMin / yStep) * yStep;
  yMax = std::ceil(yMax / yStep) * yStep;
  auto px = [&](double x) { return left + (x - xMin) / (xMax - xMin) * plotW; };
  // SVG's y grows downwards, so the value is measured from yMax: the largest lands at pixel 60 and
  // the smallest at 470.
  auto py = [&](double y) { return top + (yMax - y) / (yMax - yMin) * plotH; };

  std::string svg;
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(width) + "\" height=\"" +
         num(height) + "\" viewBox=\"0 0 " + num(width) + " " + num(height) +
         "\" font-family=\"Helvetica, Arial, sans-serif\" font-size=\"13\">\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  svg += "<text x=\"" + num(width / 2) + "\" y=\"32\" text-anchor=\"middle\" font-size=\"18\">" +
         escape(title) + "</text>\n";
  // Grid and tick labels.
  svg += "<g stroke=\"#dddddd\" stroke-width=\"1\">\n";
  // Repeated addition gathers rounding error; the small allowance keeps the last line from being
  // lost when x ends just above xMax.
  for (double x = xMin; x <= xMax + 1e-9; x += xStep)
    svg += "<line x1=\"" + num(px(x)) + "\" y1=\"" + num(top) + "\" x2=\"" + num(px(x)) +
           "\" y2=\"" + num(top + plotH) + "\"/>\n";
  for (double y = yMin; y <= yMax + 1e-9; y += yStep)
    svg += "<line x1=\"" + num(left) + "\" y1=\"" + num(py(y)) + "\" x2=\"" +
           num(left + plotW) + "\" y2=\"" + num(py(y)) + "\"/>\n";
  svg += "</g>\n<g fill=\"#333333\">\n";
  for (double x = xMin; x <= xMax + 1e-9; x += xStep)
    svg += "<text x=\"" + num(px(x)) + "\" y=\"" + num(top + plotH + 20) +
           "\" text-anchor=\"middle\">" + tickText(x, xStep) + "</text>\n";
  for (double y = yMin; y <= yMax + 1e-9; y += yStep)
    svg += "<text x=\"" + num(left - 8) + "\" y=\"" + num(py(y) + 4) +
           "\" text-anchor=\"end\">" + tickText(y, yStep) + "</text>\n";
  svg += "<text x=\"" + num(left + plotW / 2) + "\" y=\"" + num(height - 22) +
         "\" text-anchor=\"middle\">" + escape(xLabel) + "</text>\n";
  svg += "<text transform=\"translate(22," + num(top + plotH / 2) +
         ") rotate(-90)\" text-anchor=\"middle\">" + escape(yLabel) + "</text>\n</g>\n";
  svg += "<rect x=\"" + num(left) + "\" y=\"" + num(top) + "\" width=\"" + num(plotW) +
         "\" height=\"" + num(plotH) + "\" fill=\"none\" stroke=\"#333333\"/>\n";
  // Series and legend.
  double legendY = top + 18;
  // Series are drawn in the order given, so a later one covers an earlier one where they cross,
  // and each adds a legend row 20 pixels further down.
  for (const auto& s : series) {
    svg += "<polyline fill=\"none\" stroke=\"" + escape(s.colour) +
           "\" stroke-width=\"2\" points=\"";
    for (const auto& [x, y] : s.points) svg += num(px(x)) + "," + num(py(y)) + " ";
    svg += "\"/>\n";
    svg += "<line x1=\"" + num(left + plotW - 250) + "\" y1=\"" + num(legendY - 4) +
           "\" x2=\"" + num(left + plotW - 220) + "\" y2=\"" + num(legendY - 4) +
           "\" stroke=\"" + escape(s.colour) + "\" stroke-width=\"3\"/>\n";
    svg += "<text x=\"" + num(left + plotW - 212) + "\" y=\"" + num(legendY) + "\">" +
           escape(s.name) + "</text>\n";
    legendY += 20;
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace kvfin::tool
