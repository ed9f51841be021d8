set(view_qml DashboardPage.qml DashboardShifts.qml DashboardCharts.qml DashboardLists.qml)
set(view_sources
  dashboard_page.h dashboard_page.cpp
  dashboard_content.h dashboard_content.cpp
  dashboard_summary.h dashboard_summary.cpp
  dashboard_charts.h dashboard_charts.cpp
)
