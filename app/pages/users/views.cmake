set(view_qml
  UsersPage.qml
  UserListPanel.qml
  UserRow.qml
  UserDetail.qml
  UserProfileTab.qml
)
set(view_sources
  user_rules.h user_rules.cpp
  user_list_model.h user_list_model.cpp
  user_detail.h user_detail.cpp
  users_page.h users_page.cpp
)

# The person panel beside the list (attendance_panel/).
list(APPEND view_qml
  attendance_panel/UserAttendancePanel.qml
  attendance_panel/PersonArrivalCard.qml
  attendance_panel/PersonCalendarCard.qml
  attendance_panel/PersonRecordTable.qml
  attendance_panel/PersonScansTable.qml
)
list(APPEND view_sources
  attendance_panel/user_attendance_panel.h
  attendance_panel/user_attendance_panel.cpp
  attendance_panel/attendance_panel_views.h
  attendance_panel/attendance_panel_views.cpp
  attendance_panel/day_record_model.h
  attendance_panel/day_record_model.cpp
)
