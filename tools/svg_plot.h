// A line chart as an SVG picture: a few named series of (years, percent) points on shared
// axes, with grid, tick labels, a title and a legend.
#pragma once

#include <string>
#include <vector>

namespace kvfin::tool {

struct PlotSeries {
  std::string name;
  std::string colour;  // an SVG colour, such as #1f77b4
  std::vector<std::pair<double, double>> points;
};

// The SVG document of the chart; texts are escaped.
std::string SvgLineChart(const std::string& title, const std::string& xLabel,
                         const std::string& yLabel, const std::vector<PlotSeries>& series);

}  // namespace kvfin::tool
