#pragma once

#include "app/isapi/person_record.h"

#include <QString>

#include <vector>

// How the people screens name and sort out a person: shared by the list, the profile and the
// user form.
namespace user_rules {

// "Blocked", "Visitor", "Admin" or "Normal".
QString levelText(const PersonRecord& person);

// The name as the lists show it: "(no name)" when the terminal holds none.
QString displayName(const QString& name);

// The employee number proposed for a new person: one above the largest number among the
// people's employee numbers that read as whole decimal numbers, 1 when none does.
QString nextEmployeeNo(const std::vector<PersonRecord>& people);

} // namespace user_rules
