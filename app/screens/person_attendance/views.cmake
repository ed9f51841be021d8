set(view_qml UserAttendancePanel.qml PersonArrivalCard.qml PersonCalendarCard.qml
  PersonRecordTable.qml PersonScansTable.qml)
set(view_sources
  user_attendance_panel.h user_attendance_panel.cpp
  person_attendance_views.h person_attendance_views.cpp
  day_record_model.h day_record_model.cpp
)
