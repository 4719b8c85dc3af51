# USB ids of the supported cameras. These are development placeholders and belong to no real
# vendor; a release build sets the maker's values on the command line (-DZORDC_CAMERA_VENDOR_ID=...).
set(ZORDC_CAMERA_VENDOR_ID "0xFFF1" CACHE STRING "USB vendor id of the camera maker")
set(ZORDC_CAMERA_PRODUCT_IDS
  "0x7C01;0x7C02;0x7C03;0x7C04;0x7C05;0x7C06;0x7C07;0x7C08;0x7C09;0x7C0A;0x7C0B"
  CACHE STRING "The 11 USB product ids of the supported camera bodies (normal mode)")
set(ZORDC_CAMERA_UPDATER_PRODUCT_ID "0x7CFF" CACHE STRING "USB product id of a camera in firmware-updater mode")

function(_zordc_check_usb_id what value)
  if(NOT value MATCHES "^0[xX][0-9a-fA-F]+$")
    message(FATAL_ERROR "${what} '${value}' is not a hexadecimal number such as 0x1234")
  endif()
  math(EXPR n "${value}")
  if(n LESS_EQUAL 0 OR n GREATER 65535)
    message(FATAL_ERROR "${what} '${value}' is not a 16-bit USB id other than 0")
  endif()
endfunction()

_zordc_check_usb_id("ZORDC_CAMERA_VENDOR_ID" "${ZORDC_CAMERA_VENDOR_ID}")
_zordc_check_usb_id("ZORDC_CAMERA_UPDATER_PRODUCT_ID" "${ZORDC_CAMERA_UPDATER_PRODUCT_ID}")
list(LENGTH ZORDC_CAMERA_PRODUCT_IDS _zordc_pid_count)
if(NOT _zordc_pid_count EQUAL 11)
  message(FATAL_ERROR "ZORDC_CAMERA_PRODUCT_IDS must list 11 product ids, not ${_zordc_pid_count}")
endif()
math(EXPR _zordc_updater "${ZORDC_CAMERA_UPDATER_PRODUCT_ID}")
set(_zordc_seen "")
set(_zordc_pid_initializer "")
foreach(pid IN LISTS ZORDC_CAMERA_PRODUCT_IDS)
  _zordc_check_usb_id("product id" "${pid}")
  math(EXPR v "${pid}")
  if(v IN_LIST _zordc_seen)
    message(FATAL_ERROR "product id ${pid} is listed twice in ZORDC_CAMERA_PRODUCT_IDS")
  endif()
  if(v EQUAL _zordc_updater)
    message(FATAL_ERROR "the updater-mode product id ${pid} must not be one of the normal product ids")
  endif()
  list(APPEND _zordc_seen ${v})
  string(APPEND _zordc_pid_initializer "${pid},")
endforeach()

# Everything that needs the ids links this interface target.
add_library(zordc-camera-ids INTERFACE)
target_compile_definitions(zordc-camera-ids INTERFACE
  ZORDC_CAMERA_VENDOR_ID=${ZORDC_CAMERA_VENDOR_ID}
  ZORDC_CAMERA_UPDATER_PRODUCT_ID=${ZORDC_CAMERA_UPDATER_PRODUCT_ID}
  "ZORDC_CAMERA_PRODUCT_IDS=${_zordc_pid_initializer}")
target_include_directories(zordc-camera-ids INTERFACE ${CMAKE_CURRENT_LIST_DIR}/ids/include)

# zordc_camera_usb_ids(OUT_VAR): the supported cameras, every normal-mode product and the
# updater-mode one, as "vvvv:pppp" pairs of four lower-case hexadecimal digits (as sysfs writes
# them). The udev rule, the AppStream metadata and the package name the cameras from this one list.
function(zordc_camera_usb_ids out_var)
  set(ids "")
  foreach(pid IN LISTS ZORDC_CAMERA_PRODUCT_IDS ZORDC_CAMERA_UPDATER_PRODUCT_ID)
    set(pair "")
    foreach(id IN ITEMS "${ZORDC_CAMERA_VENDOR_ID}" "${pid}")
      string(REGEX REPLACE "^0[xX]" "" hex "${id}")
      string(TOLOWER "${hex}" hex)
      string(LENGTH "${hex}" length)
      while(length LESS 4)
        string(PREPEND hex "0")
        math(EXPR length "${length} + 1")
      endwhile()
      list(APPEND pair ${hex})
    endforeach()
    list(JOIN pair ":" pair)
    list(APPEND ids ${pair})
  endforeach()
  set(${out_var} ${ids} PARENT_SCOPE)
endfunction()
