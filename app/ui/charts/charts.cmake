# The chart items of the Vantiro QML module, shared by the dashboard and the person panel.
# Paths are relative to app/ui/.
set(VANTIRO_CHARTS_QML
  charts/DBarChart.qml
  charts/DDonut.qml
)
set(VANTIRO_CHARTS_SOURCES
  charts/chart_scale.h charts/chart_scale.cpp
  charts/chart_colour.h
  charts/bar_chart.h charts/bar_chart.cpp
  charts/donut_chart.h charts/donut_chart.cpp
)
include_directories(${CMAKE_CURRENT_LIST_DIR})
