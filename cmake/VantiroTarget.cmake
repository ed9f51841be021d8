# Compiler settings shared by every target of the project.
function(vantiro_target target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -pedantic -Wnon-virtual-dtor -Woverloaded-virtual -Wsuggest-override
    -Werror=return-type
    # Designated initializers name only the fields they set.
    -Wno-missing-field-initializers)
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_FROM_ASCII QT_NO_URL_CAST_FROM_STRING QT_NO_FOREACH QT_USE_QSTRINGBUILDER)
  if(VANTIRO_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# The precompiled header shared by the project's libraries: Qt and the coroutine headers
# dominate compile time.
set(VANTIRO_PCH_HEADERS
  <QtCore/QtCore>
  <QtNetwork/QNetworkReply>
  <nlohmann/json.hpp>
  <qcoro/qcorotask.h>)
