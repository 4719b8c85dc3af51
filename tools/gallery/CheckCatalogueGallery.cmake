# cmake -DPROGRAM=gallery-catalogue -DOUT=page.png -P CheckCatalogueGallery.cmake: draws the
# catalogue page with the default skin and passes only when the classes it lists without pictures
# are exactly those that have none by design:
#   - the first colour-mark family, whose key is the title formatted with a colour number that only
#     an application's own hook supplies at run time (the page keeps the family's own hook);
#   - XKSkinEditSlider, the base of the rail sliders, which sets no key;
#   - XKSkinMultipleSkinIconImage, whose keys its owner adds;
#   - XKSkinMovieSlider, whose cell names pictures for the seek-bar key only.
# Any other class without pictures is a key the skin lacks or a class that lost its key.
set(expected
  XKColorMarkButton
  XKColorMarkFirstPushButton XKColorMarkSecondPushButton XKColorMarkThirdPushButton
  XKColorMarkFirstToggleButton XKColorMarkSecondToggleButton XKColorMarkThirdToggleButton
  XKColorMarkFirstToggleButtonNonOffIDType XKColorMarkSecondToggleButtonNonOffIDType
  XKColorMarkThirdToggleButtonNonOffIDType
  XKSkinEditSlider XKSkinMultipleSkinIconImage XKSkinMovieSlider)

execute_process(COMMAND ${PROGRAM} ${OUT}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "${PROGRAM} ended with ${status}\n${out}${err}")
endif()
string(REGEX MATCHALL "no images in this skin: [A-Za-z0-9_]+" lines "${out}")
set(lacking)
foreach(line IN LISTS lines)
  string(REPLACE "no images in this skin: " "" name "${line}")
  list(APPEND lacking ${name})
endforeach()

set(unexpected ${lacking})
list(REMOVE_ITEM unexpected ${expected})
set(missing ${expected})
if(lacking)
  list(REMOVE_ITEM missing ${lacking})
endif()
if(unexpected OR missing)
  list(JOIN unexpected " " unexpectedText)
  list(JOIN missing " " missingText)
  message(FATAL_ERROR "classes without pictures: ${unexpectedText}\n"
                      "classes that should have none but drew some: ${missingText}")
endif()
list(LENGTH lacking count)
message(STATUS "${count} classes without pictures, as designed")
