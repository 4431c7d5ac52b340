# One source, four family builds.
#
# vsd_family_library(<component>
#     [SOURCES <files...>]        sources compiled once per family
#     [FAMILIES r q u m]          the families to build (default: all four)
#     [LINK <components...>]      family libraries of other components to
#                                 link, named by component ("flib", "hpec")
#     [LIBS <targets...>]         further link libraries
#     [DEFINES <defs...>])
#
# The objects of every area registered with vsd_family_objects for the
# component and family are added to the library.
#
# builds, for each family f, the shared library libvsd<f><component>.so
# (target vsd<f><component>). The family's settings come from families/<f>/:
# its folder is on the include path, so "FamilySettings.h" names that
# family's constexpr table, and families/<f>/family.cmake may add
# compile definitions for the few places where a record's layout differs.
#
# The engine loads its plug-ins by "prefix + component" with no suffix, so
# next to every libvsd<f><component>.so the build tree holds a link named
# libvsd<f><component> pointing at it: a library linked by name and the same
# library loaded by path resolve to one file and are mapped once.
#
# `cmake --install` lays the libraries out the same way in the library
# folder: libvsd<f><component>.so and beside it the link
# libvsd<f><component>. Installed libraries find the ones they link beside
# themselves ($ORIGIN), so a prefix that names that folder is all a caller
# needs.

include(GNUInstallDirs)
set(VSD_FAMILIES r q u m)

# vsd_family_objects(<component> <area> SOURCES <files...>
#                    [FAMILIES ...] [LINK <component_area...>] [LIBS ...])
#
# One area of a component (framework "base", engine "swath", ...) as an
# object library per family, vsd<f>_<component>_<area>. The component's
# shared library gathers the objects of all its areas; a test can link an
# area's object libraries alone. LINK names other areas as
# "<component>_<area>" whose headers this area uses.
function(vsd_family_objects component area)
  cmake_parse_arguments(ARG "" "" "SOURCES;FAMILIES;LINK;LIBS" ${ARGN})
  if(NOT ARG_FAMILIES)
    set(ARG_FAMILIES ${VSD_FAMILIES})
  endif()
  foreach(f IN LISTS ARG_FAMILIES)
    set(target vsd${f}_${component}_${area})
    add_library(${target} OBJECT ${ARG_SOURCES})
    vsd_apply_family(${target} ${f})
    foreach(dep IN LISTS ARG_LINK)
      target_link_libraries(${target} PUBLIC vsd${f}_${dep})
    endforeach()
    target_link_libraries(${target} PUBLIC ${ARG_LIBS})
    set_property(GLOBAL APPEND PROPERTY VSD_AREAS_${component}_${f} ${target})
  endforeach()
endfunction()

function(vsd_family_library component)
  cmake_parse_arguments(ARG "" "" "SOURCES;FAMILIES;LINK;LIBS;DEFINES" ${ARGN})
  if(NOT ARG_FAMILIES)
    set(ARG_FAMILIES ${VSD_FAMILIES})
  endif()
  foreach(f IN LISTS ARG_FAMILIES)
    set(target vsd${f}${component})
    get_property(areas GLOBAL PROPERTY VSD_AREAS_${component}_${f})
    set(objects "")
    foreach(a IN LISTS areas)
      list(APPEND objects $<TARGET_OBJECTS:${a}>)
    endforeach()
    add_library(${target} SHARED ${ARG_SOURCES} ${objects})
    # A library made of its areas' objects alone has no source to name its
    # linker.
    set_target_properties(${target} PROPERTIES LINKER_LANGUAGE CXX)
    vsd_apply_family(${target} ${f})
    foreach(a IN LISTS areas)
      get_target_property(alibs ${a} LINK_LIBRARIES)
      if(alibs)
        foreach(l IN LISTS alibs)
          if(NOT l MATCHES "^vsd[rqum]_")
            target_link_libraries(${target} PUBLIC ${l})
          endif()
        endforeach()
      endif()
    endforeach()
    target_compile_definitions(${target} PRIVATE ${ARG_DEFINES})
    foreach(dep IN LISTS ARG_LINK)
      target_link_libraries(${target} PUBLIC vsd${f}${dep})
    endforeach()
    target_link_libraries(${target} PUBLIC ${ARG_LIBS} ${CMAKE_DL_LIBS})
    # A library's references to what it defines itself (its functions, and
    # its tables, vtables and type information) are bound when it is linked:
    # loading it then looks up only the symbols it takes from elsewhere,
    # which is most of a short job's start-up. Everything it exports stays
    # exported; the libraries export no data that another module writes,
    # so a reference bound to the library's own copy sees what every
    # module sees.
    target_link_options(${target} PRIVATE -Wl,-Bsymbolic)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E create_symlink
              $<TARGET_FILE_NAME:${target}>
              $<TARGET_FILE_DIR:${target}>/lib${target}
      VERBATIM)
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "\$ORIGIN")
    install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
    # The prefix is read when installing, so --prefix and DESTDIR both hold.
    vsd_install_symlink(${CMAKE_INSTALL_LIBDIR} lib${target}.so lib${target})
  endforeach()
endfunction()

# Puts a target on one family's settings: the family folder on the include
# path (public, so users of a family library see the same settings) and the
# family's compile definitions.
function(vsd_apply_family target f)
  include(${PROJECT_SOURCE_DIR}/families/${f}/family.cmake)
  target_include_directories(${target} PUBLIC
    ${PROJECT_SOURCE_DIR}
    ${PROJECT_SOURCE_DIR}/families/${f})
  target_compile_definitions(${target} PUBLIC ${VSD_FAMILY_DEFINES})
endfunction()
