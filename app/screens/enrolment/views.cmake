set(view_qml
  EnrolmentView.qml
  CardEnrolmentScreen.qml
  FingerprintEnrolmentScreen.qml
  CardNumberDialog.qml
)
set(view_sources
  enrolment.h enrolment.cpp
  credential_enrolment.h credential_enrolment.cpp
)
