# Build settings shared by the helper service and its client, the updater: the helper's bundle
# identifier (its bus names are formed from it) and the eight hexadecimal digits of the request
# token. The values here are development defaults; a release build sets its own.
set(ZORDC_VSK_BUNDLE_ID "org.zordc.fwupdater.Vsk" CACHE STRING
  "Bundle identifier of the camera helper service (a reverse-DNS name)")
set(ZORDC_VSK_TOKEN_SUFFIX "5C13A7E2" CACHE STRING
  "Eight hexadecimal digits that complete the request token")

# The identifier must stay a valid D-Bus name once ".ClientInterface" or ".TransferProgress" is
# appended: dot-separated elements of letters, digits and underscores, none starting with a digit.
if(NOT ZORDC_VSK_BUNDLE_ID MATCHES "^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)+$")
  message(FATAL_ERROR "ZORDC_VSK_BUNDLE_ID '${ZORDC_VSK_BUNDLE_ID}' is not a reverse-DNS bus name")
endif()
string(LENGTH "${ZORDC_VSK_BUNDLE_ID}.TransferProgress" _zordc_vsk_name_length)
if(_zordc_vsk_name_length GREATER 255)
  message(FATAL_ERROR "ZORDC_VSK_BUNDLE_ID is too long for a bus name")
endif()
if(NOT ZORDC_VSK_TOKEN_SUFFIX MATCHES "^[0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F]$")
  message(FATAL_ERROR "ZORDC_VSK_TOKEN_SUFFIX must be eight upper-case hexadecimal digits")
endif()

set(ZORDC_VSK_SETTINGS_DIR ${CMAKE_BINARY_DIR}/generated/vsk)
file(WRITE ${ZORDC_VSK_SETTINGS_DIR}/VskSettings.h.in
"#pragma once
// Generated from the build settings; the helper and the updater must agree on both values.
inline constexpr const char kVskBundleIdentifier[] = \"@ZORDC_VSK_BUNDLE_ID@\";
inline constexpr const char kVskTokenSuffix[] = \"@ZORDC_VSK_TOKEN_SUFFIX@\";
")
configure_file(${ZORDC_VSK_SETTINGS_DIR}/VskSettings.h.in ${ZORDC_VSK_SETTINGS_DIR}/include/Vsk/VskSettings.h @ONLY)
add_library(vsk-settings INTERFACE)
target_include_directories(vsk-settings INTERFACE ${ZORDC_VSK_SETTINGS_DIR}/include)
