# Install steps of our own, written like CMake's: every folder is taken
# when installing, relative to the prefix of that install (`cmake --install
# --prefix DIR` included) unless it is absolute, and always under DESTDIR;
# a step that cannot be done fails the install.

# The folder `dir` as the install script sees it, in the variable `out` of
# that script: `dir` itself when absolute, else under the install prefix.
function(_vsd_install_dir_code dir out code)
  set(${code} "
set(${out} \"${dir}\")
if(NOT IS_ABSOLUTE \"\${${out}}\")
  set(${out} \"\${CMAKE_INSTALL_PREFIX}/\${${out}}\")
endif()" PARENT_SCOPE)
endfunction()

# A symbolic link `name` in the folder `dir` pointing at `target`.
function(vsd_install_symlink dir target name)
  _vsd_install_dir_code("${dir}" _vsd_dir code)
  install(CODE "${code}
set(_vsd_link \"\$ENV{DESTDIR}\${_vsd_dir}/${name}\")
message(STATUS \"Installing: \${_vsd_link} -> ${target}\")
file(REMOVE \"\${_vsd_link}\")
file(CREATE_LINK \"${target}\" \"\${_vsd_link}\" RESULT _vsd_result SYMBOLIC)
if(NOT _vsd_result EQUAL 0)
  message(FATAL_ERROR \"cannot install the link \${_vsd_link}: \${_vsd_result}\")
endif()" ${ARGN})
endfunction()
