# VARKO_SANITIZE (e.g. "address,undefined" or "thread") instruments our code
# and, through varko_juce, JUCE's modules as well. Line tables (-g1) keep the
# reports readable without the cost of full debug information.
function(varko_apply_sanitizers target)
    if(VARKO_SANITIZE)
        target_compile_options(${target} PUBLIC -fsanitize=${VARKO_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all -g1)
        target_link_options(${target} PUBLIC -fsanitize=${VARKO_SANITIZE})
    endif()
endfunction()

if(VARKO_SANITIZE)
    varko_apply_sanitizers(varko_juce)
endif()
