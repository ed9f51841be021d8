set(view_qml
  EnrolmentView.qml
  CardEnrollScreen.qml
  FingerprintEnrollScreen.qml
  CardNumberDialog.qml
)
set(view_sources
  enrolment.h enrolment.cpp
  credential_enrolment.h credential_enrolment.cpp
)
