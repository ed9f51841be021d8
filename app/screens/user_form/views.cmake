set(view_qml
  UserFormScreen.qml
  FormSwitchRow.qml
  DateTile.qml
  DatePickerPopup.qml
)
set(view_sources
  user_form_rules.h user_form_rules.cpp
  user_form.h user_form.cpp
)
