# Install step of the backend's SANE configuration, run by the install
# script: the configuration names the feature file where this install put
# it, so it is written now and scrambled, then installed under the name of
# each library file. Set by the caller:
#   _vsd_conf_in   the configuration with @VSD_SCANNER_FEATURE_FILE@ in it
#   _vsd_data      the folder the feature file was installed to
#   _vsd_conf      the folder the configuration goes to
#   _vsd_scanconf  the scrambling tool
#   _vsd_scratch   a folder of the build tree for scratch folders
# Installs of one build tree to other prefixes may run at the same time, so
# each writes in a scratch folder of its own, made anew (mktemp creates it
# or fails) and removed when done.

file(MAKE_DIRECTORY "${_vsd_scratch}")
execute_process(COMMAND mktemp -d "${_vsd_scratch}/conf.XXXXXXXX"
                OUTPUT_VARIABLE _vsd_dir OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_VARIABLE _vsd_error ERROR_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _vsd_result)
if(NOT _vsd_result EQUAL 0 OR NOT IS_DIRECTORY "${_vsd_dir}")
  message(FATAL_ERROR "cannot make a scratch folder in ${_vsd_scratch}: ${_vsd_result} ${_vsd_error}")
endif()

set(VSD_SCANNER_FEATURE_FILE "${_vsd_data}/Vostrik08.ftr")
configure_file("${_vsd_conf_in}" "${_vsd_dir}/Vostrik08_1_0_0.conf.plain" @ONLY)
execute_process(COMMAND "${_vsd_scanconf}" scramble "${_vsd_dir}/Vostrik08_1_0_0.conf.plain"
                        "${_vsd_dir}/Vostrik08_1_0_0.conf" RESULT_VARIABLE _vsd_result)
if(NOT _vsd_result EQUAL 0)
  file(REMOVE_RECURSE "${_vsd_dir}")
  message(FATAL_ERROR "cannot scramble the scanner configuration: ${_vsd_result}")
endif()
file(INSTALL DESTINATION "${_vsd_conf}" TYPE FILE FILES "${_vsd_dir}/Vostrik08_1_0_0.conf")
file(INSTALL DESTINATION "${_vsd_conf}" TYPE FILE RENAME Vostrik08.conf FILES "${_vsd_dir}/Vostrik08_1_0_0.conf")
file(REMOVE_RECURSE "${_vsd_dir}")
