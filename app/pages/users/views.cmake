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
