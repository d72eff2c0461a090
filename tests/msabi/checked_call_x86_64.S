// CallChecked for the Microsoft x64 convention (see checked_call.h): the
// callee must keep rbx, rbp, rdi, rsi, r12 to r15 and xmm6 to xmm15, and
// leave rsp as it found it.
        .intel_syntax noprefix
        .text
        .globl  CallChecked
        .def    CallChecked
        .scl    2
        .type   32
        .endef
        .p2align 4
// rcx function, rdx first, r8 second, r9 report.
// The unwind directives let a crash in the callee reach the host's handler.
CallChecked:
        .seh_proc CallChecked
        push    rbp
        .seh_pushreg rbp
        push    rbx
        .seh_pushreg rbx
        push    rsi
        .seh_pushreg rsi
        push    rdi
        .seh_pushreg rdi
        push    r12
        .seh_pushreg r12
        push    r13
        .seh_pushreg r13
        push    r14
        .seh_pushreg r14
        push    r15
        .seh_pushreg r15
        // 32 bytes of home space for the callee, xmm6-xmm15 at rsp+32, the
        // report at rsp+192; rsp is 16-byte aligned at the call.
        sub     rsp, 200
        .seh_stackalloc 200
        movaps  [rsp + 32], xmm6
        .seh_savexmm xmm6, 32
        movaps  [rsp + 48], xmm7
        .seh_savexmm xmm7, 48
        movaps  [rsp + 64], xmm8
        .seh_savexmm xmm8, 64
        movaps  [rsp + 80], xmm9
        .seh_savexmm xmm9, 80
        movaps  [rsp + 96], xmm10
        .seh_savexmm xmm10, 96
        movaps  [rsp + 112], xmm11
        .seh_savexmm xmm11, 112
        movaps  [rsp + 128], xmm12
        .seh_savexmm xmm12, 128
        movaps  [rsp + 144], xmm13
        .seh_savexmm xmm13, 144
        movaps  [rsp + 160], xmm14
        .seh_savexmm xmm14, 160
        movaps  [rsp + 176], xmm15
        .seh_savexmm xmm15, 176
        .seh_endprologue
        mov     [rsp + 192], r9
        mov     [rip + frame], rsp

        mov     rax, rcx
        mov     rcx, rdx
        mov     rdx, r8
        movabs  rbx, 0x0b0b0b0b0b0b0b01
        movabs  rbp, 0x0b0b0b0b0b0b0b02
        movabs  rdi, 0x0b0b0b0b0b0b0b03
        movabs  rsi, 0x0b0b0b0b0b0b0b04
        movabs  r12, 0x0b0b0b0b0b0b0b05
        movabs  r13, 0x0b0b0b0b0b0b0b06
        movabs  r14, 0x0b0b0b0b0b0b0b07
        movabs  r15, 0x0b0b0b0b0b0b0b08
        movups  xmm6, [rip + vector_canaries + 0]
        movups  xmm7, [rip + vector_canaries + 16]
        movups  xmm8, [rip + vector_canaries + 32]
        movups  xmm9, [rip + vector_canaries + 48]
        movups  xmm10, [rip + vector_canaries + 64]
        movups  xmm11, [rip + vector_canaries + 80]
        movups  xmm12, [rip + vector_canaries + 96]
        movups  xmm13, [rip + vector_canaries + 112]
        movups  xmm14, [rip + vector_canaries + 128]
        movups  xmm15, [rip + vector_canaries + 144]
        mov     [rip + stack_before], rsp
        call    rax
        mov     [rip + stack_after], rsp

        // r10: one bit per changed register.
        xor     r10d, r10d
        .macro  check_gpr reg, canary, bit
        movabs  r11, \canary
        cmp     \reg, r11
        je      1f
        or      r10d, \bit
1:
        .endm
        check_gpr rbx, 0x0b0b0b0b0b0b0b01, 0x1
        check_gpr rbp, 0x0b0b0b0b0b0b0b02, 0x2
        check_gpr rdi, 0x0b0b0b0b0b0b0b03, 0x4
        check_gpr rsi, 0x0b0b0b0b0b0b0b04, 0x8
        check_gpr r12, 0x0b0b0b0b0b0b0b05, 0x10
        check_gpr r13, 0x0b0b0b0b0b0b0b06, 0x20
        check_gpr r14, 0x0b0b0b0b0b0b0b07, 0x40
        check_gpr r15, 0x0b0b0b0b0b0b0b08, 0x80
        .macro  check_xmm reg, offset, bit
        movups  xmm0, [rip + vector_canaries + \offset]
        pcmpeqb xmm0, \reg
        pmovmskb r11d, xmm0
        cmp     r11d, 0xffff
        je      1f
        or      r10d, \bit
1:
        .endm
        check_xmm xmm6, 0, 0x100
        check_xmm xmm7, 16, 0x200
        check_xmm xmm8, 32, 0x400
        check_xmm xmm9, 48, 0x800
        check_xmm xmm10, 64, 0x1000
        check_xmm xmm11, 80, 0x2000
        check_xmm xmm12, 96, 0x4000
        check_xmm xmm13, 112, 0x8000
        check_xmm xmm14, 128, 0x10000
        check_xmm xmm15, 144, 0x20000

        // Back to this frame whatever the callee did to rsp.
        mov     rsp, [rip + frame]
        mov     r9, [rsp + 192]
        mov     r11, [rip + stack_after]
        sub     r11, [rip + stack_before]
        mov     [r9], r11
        mov     [r9 + 8], r10d
        movaps  xmm6, [rsp + 32]
        movaps  xmm7, [rsp + 48]
        movaps  xmm8, [rsp + 64]
        movaps  xmm9, [rsp + 80]
        movaps  xmm10, [rsp + 96]
        movaps  xmm11, [rsp + 112]
        movaps  xmm12, [rsp + 128]
        movaps  xmm13, [rsp + 144]
        movaps  xmm14, [rsp + 160]
        movaps  xmm15, [rsp + 176]
        add     rsp, 200
        pop     r15
        pop     r14
        pop     r13
        pop     r12
        pop     rdi
        pop     rsi
        pop     rbx
        pop     rbp
        ret
        .seh_endproc

        .section .rdata,"dr"
        .p2align 4
vector_canaries:
        .byte   0x61, 0x16, 0x26, 0x36, 0x46, 0x56, 0x66, 0x76, 0x86, 0x96, 0xa6, 0xb6, 0xc6, 0xd6, 0xe6, 0xf6
        .byte   0x71, 0x17, 0x27, 0x37, 0x47, 0x57, 0x67, 0x77, 0x87, 0x97, 0xa7, 0xb7, 0xc7, 0xd7, 0xe7, 0xf7
        .byte   0x81, 0x18, 0x28, 0x38, 0x48, 0x58, 0x68, 0x78, 0x88, 0x98, 0xa8, 0xb8, 0xc8, 0xd8, 0xe8, 0xf8
        .byte   0x91, 0x19, 0x29, 0x39, 0x49, 0x59, 0x69, 0x79, 0x89, 0x99, 0xa9, 0xb9, 0xc9, 0xd9, 0xe9, 0xf9
        .byte   0xa1, 0x1a, 0x2a, 0x3a, 0x4a, 0x5a, 0x6a, 0x7a, 0x8a, 0x9a, 0xaa, 0xba, 0xca, 0xda, 0xea, 0xfa
        .byte   0xb1, 0x1b, 0x2b, 0x3b, 0x4b, 0x5b, 0x6b, 0x7b, 0x8b, 0x9b, 0xab, 0xbb, 0xcb, 0xdb, 0xeb, 0xfb
        .byte   0xc1, 0x1c, 0x2c, 0x3c, 0x4c, 0x5c, 0x6c, 0x7c, 0x8c, 0x9c, 0xac, 0xbc, 0xcc, 0xdc, 0xec, 0xfc
        .byte   0xd1, 0x1d, 0x2d, 0x3d, 0x4d, 0x5d, 0x6d, 0x7d, 0x8d, 0x9d, 0xad, 0xbd, 0xcd, 0xdd, 0xed, 0xfd
        .byte   0xe1, 0x1e, 0x2e, 0x3e, 0x4e, 0x5e, 0x6e, 0x7e, 0x8e, 0x9e, 0xae, 0xbe, 0xce, 0xde, 0xee, 0xfe
        .byte   0xf1, 0x1f, 0x2f, 0x3f, 0x4f, 0x5f, 0x6f, 0x7f, 0x8f, 0x9f, 0xaf, 0xbf, 0xcf, 0xdf, 0xef, 0xff

        .globl  CalleeSavedRegisterNames
        .p2align 3
CalleeSavedRegisterNames:
        .quad   name_rbx, name_rbp, name_rdi, name_rsi, name_r12, name_r13, name_r14, name_r15
        .quad   name_xmm6, name_xmm7, name_xmm8, name_xmm9, name_xmm10, name_xmm11, name_xmm12, name_xmm13
        .quad   name_xmm14, name_xmm15, 0
name_rbx:   .asciz "rbx"
name_rbp:   .asciz "rbp"
name_rdi:   .asciz "rdi"
name_rsi:   .asciz "rsi"
name_r12:   .asciz "r12"
name_r13:   .asciz "r13"
name_r14:   .asciz "r14"
name_r15:   .asciz "r15"
name_xmm6:  .asciz "xmm6"
name_xmm7:  .asciz "xmm7"
name_xmm8:  .asciz "xmm8"
name_xmm9:  .asciz "xmm9"
name_xmm10: .asciz "xmm10"
name_xmm11: .asciz "xmm11"
name_xmm12: .asciz "xmm12"
name_xmm13: .asciz "xmm13"
name_xmm14: .asciz "xmm14"
name_xmm15: .asciz "xmm15"

        .bss
        .p2align 3
frame:          .quad 0
stack_before:   .quad 0
stack_after:    .quad 0
