<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Seleccionar color</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Canales</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>Fusionar si</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Esta capa</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Capa subyacente</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Pasar</translation>
    </message>
    <message>
        <source>HINT_PassThrough</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Pasar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Las capas del grupo se funden con las capas inferiores como si no estuvieran en un grupo.</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>HINT_Normal</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Normal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Muestra la capa tal cual; las capas inferiores solo se ven a través de sus zonas transparentes.</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Disolver</translation>
    </message>
    <message>
        <source>HINT_Dissolve</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Disolver&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sustituye píxeles aleatorios de la capa por las capas inferiores, tantos más cuanto menor es la opacidad.</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Oscurecer</translation>
    </message>
    <message>
        <source>HINT_Darken</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Oscurecer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Conserva, canal por canal, el valor más oscuro entre la capa y las capas inferiores.</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Multiplicar</translation>
    </message>
    <message>
        <source>HINT_Multiply</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Multiplicar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Multiplica la capa por las capas inferiores: el resultado siempre es más oscuro y el blanco no cambia nada.</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Subexponer color</translation>
    </message>
    <message>
        <source>HINT_ColorBurn</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Subexponer color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Oscurece las capas inferiores según la capa y aumenta su contraste; el blanco no cambia nada.</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Aclarar</translation>
    </message>
    <message>
        <source>HINT_Lighten</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Aclarar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Conserva, canal por canal, el valor más claro entre la capa y las capas inferiores.</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Trama</translation>
    </message>
    <message>
        <source>HINT_Screen</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Trama&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Multiplica los colores inversos: el resultado siempre es más claro y el negro no cambia nada.</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Sobreexponer color</translation>
    </message>
    <message>
        <source>HINT_ColorDodge</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sobreexponer color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Aclara las capas inferiores según la capa y reduce su contraste; el negro no cambia nada.</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Sobreexposición lineal</translation>
    </message>
    <message>
        <source>HINT_LinearDodge</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sobreexposición lineal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Suma la capa a las capas inferiores, lo que las aclara; el negro no cambia nada.</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Superponer</translation>
    </message>
    <message>
        <source>HINT_Overlay</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Superponer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Multiplica o aplica trama según las capas inferiores: sus iluminaciones y sombras se mantienen mientras se mezclan los colores de la capa.</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Luz suave</translation>
    </message>
    <message>
        <source>HINT_SoftLight</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luz suave&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Oscurece o aclara suavemente según la capa: lo más claro que el gris medio aclara, lo más oscuro oscurece.</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Luz fuerte</translation>
    </message>
    <message>
        <source>HINT_HardLight</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luz fuerte&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Multiplica o aplica trama según la capa, como si una luz dura iluminara las capas inferiores.</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Diferencia</translation>
    </message>
    <message>
        <source>HINT_Difference</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Diferencia&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Resta el más oscuro de los dos valores del más claro: las zonas iguales se vuelven negras.</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Exclusión</translation>
    </message>
    <message>
        <source>HINT_Exclusion</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Exclusión&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Como Diferencia, pero con menos contraste: el gris medio sigue siendo gris.</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Restar</translation>
    </message>
    <message>
        <source>HINT_Subtract</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Restar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Resta la capa de las capas inferiores: el resultado es más oscuro.</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Dividir</translation>
    </message>
    <message>
        <source>HINT_Divide</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Dividir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Divide las capas inferiores por la capa: el resultado es más claro.</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Abrir imagen</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Guardar imagen como</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Acerca del programa</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ejecutar</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Procesamiento por lotes</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Compartir</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Abrir imagen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El botón abre una imagen para procesarla. Con el botón derecho del ratón sobre este botón se muestra la lista de archivos recientes.&lt;br&gt;También puede arrastrar la imagen al área de trabajo del programa.</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Guardar imagen como&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El botón abre el diálogo &lt;b&gt;Guardar como&lt;/b&gt; para guardar la imagen procesada.</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Imprimir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El botón abre el diálogo &lt;b&gt;Imprimir&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ayuda&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Los archivos de ayuda se copian en su ordenador al instalar el programa.&lt;br&gt;Pulse este botón para abrir la ayuda del programa. La tecla de acceso rápido es &lt;b&gt;F1&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Acerca del programa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El botón abre la ventana &lt;b&gt;Acerca de&lt;/b&gt; con la versión del programa, su copyright y la dirección de su sitio web.</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Aplicar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El botón aplica el resultado a la imagen y cierra el complemento.</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Preferencias&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El botón abre el cuadro de diálogo &lt;b&gt;Preferencias&lt;/b&gt; para cambiar las opciones del programa.</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ejecutar &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El botón inicia el procesamiento de la imagen con los ajustes actuales. &lt;br&gt;Si cambia otros parámetros, pulse de nuevo el botón para procesar la imagen otra vez con los nuevos ajustes.</translation>
    </message>
    <message>
        <source>HINT_Cancel</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Cancelar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pulse el botón para cerrar el complemento sin guardar los cambios.</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Deshacer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Use el botón para deshacer la última operación. Puede deshacer varias operaciones seguidas.</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Rehacer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Use el botón para rehacer la última operación deshecha. Puede rehacer varias operaciones seguidas.</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Procesamiento por lotes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El botón abre el diálogo &lt;b&gt;Procesamiento por lotes&lt;/b&gt; para procesar automáticamente una serie de imágenes.</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Compartir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El botón permite publicar imágenes desde el programa en las redes sociales.</translation>
    </message>
</context>
<context>
    <name>CropEditor</name>
    <message>
        <source>Shield Color</source>
        <translation>Color de protección</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Color de protección&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El color que cubre la parte de la foto fuera del marco de recorte. Haga clic en la muestra para elegir otro color; &lt;b&gt;Opacidad&lt;/b&gt; define cuánto cubre.</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Opacidad:</translation>
    </message>
</context>
<context>
    <name>CropToolUI</name>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Invalid size for crop operation.</source>
        <translation>Tamaño no válido para el recorte.</translation>
    </message>
    <message>
        <source>Crop area outside of source rectangle.</source>
        <translation>El área de recorte está fuera del rectángulo de origen.</translation>
    </message>
</context>
<context>
    <name>CropToolUIClass</name>
    <message>
        <source>Without restriction</source>
        <translation>Libre</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizado</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Pixel</source>
        <translation>Píxel</translation>
    </message>
    <message>
        <source>Inch</source>
        <translation>Pulgada</translation>
    </message>
    <message>
        <source>Centimeter</source>
        <translation>Centímetro</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Alto</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Ancho</translation>
    </message>
    <message>
        <source>Ratio</source>
        <translation>Proporción</translation>
    </message>
    <message>
        <source>Fix size</source>
        <translation>Tamaño fijo</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Restablecer</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>Fondo</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Capa %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>copia</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Grupo %1</translation>
    </message>
    <message>
        <source>Snapshot %1</source>
        <translation>Instantánea %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>No layer selected</source>
        <translation>Ninguna capa seleccionada</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>Hay más de una capa seleccionada</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>Los datos de la capa no son de tipo ráster</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>Capa inaccesible</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>Todos los datos de la capa están bloqueados</translation>
    </message>
    <message>
        <source>Work Space not defined</source>
        <translation>Espacio de trabajo no definido</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Espacio de trabajo en transacción</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_CropTool</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Herramienta Recortar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Recorta los bordes de la foto. Arrastre el marco sobre la imagen o escriba su tamaño en el panel de recorte, elija una proporción fija si la desea y pulse &lt;b&gt;Aceptar&lt;/b&gt; para recortar o &lt;b&gt;Cancelar&lt;/b&gt; para dejar la foto como estaba.</translation>
    </message>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Herramienta Mano&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mueve la imagen en la ventana: arrástrela para ver otras partes. Haga doble clic en el botón para encajar toda la imagen en la ventana.</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Herramienta Zoom&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en la imagen para acercar o arrastre un marco alrededor de la parte que quiera ampliar. Mantenga pulsada &lt;b&gt;Alt&lt;/b&gt; y haga clic para alejar. Haga doble clic en el botón para mostrar la imagen a su escala original.</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Image types</source>
        <translation>Imágenes</translation>
    </message>
    <message>
        <source>RAW Images</source>
        <translation>Imágenes RAW</translation>
    </message>
    <message>
        <source>Show Options</source>
        <translation>Mostrar opciones</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>Seleccionar archivo para abrir</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>Seleccionar archivos para abrir</translation>
    </message>
    <message>
        <source>Hide Options</source>
        <translation>Ocultar opciones</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Cancelado por el usuario</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Guardar como</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 ya existe.
¿Desea reemplazarlo?</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Sort Ascending</source>
        <translation>Ascendente</translation>
    </message>
    <message>
        <source>Sort Descending</source>
        <translation>Descendente</translation>
    </message>
    <message>
        <source>LookIn</source>
        <translation>En la carpeta:</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Carpeta</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>Nombre de archivo</translation>
    </message>
    <message>
        <source>FileType</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>AcceptSave</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>AcceptOpen</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Renombrar</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Eliminar</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>Mostrar archivos &amp;ocultos</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>&amp;Nueva carpeta</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Ordenar</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
No se encontró el archivo.
Compruebe que el nombre del archivo es correcto.</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>Transparencia</translation>
    </message>
    <message>
        <source>Profile</source>
        <comment>Attention</comment>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>EXIF/IPTC</source>
        <comment>Attention</comment>
        <translation>EXIF/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <comment>Attention</comment>
        <translation>Capas</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>Espacio de color</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>Profundidad de bits</translation>
    </message>
    <message>
        <source>Ombri Info</source>
        <comment>Attention</comment>
        <translation>Información de Ombri</translation>
    </message>
    <message>
        <source>Attention! Lost data:</source>
        <comment>Attention</comment>
        <translation>¡Atención! Datos perdidos:</translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation>¡Error de lectura!</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>¡Error de posicionamiento!</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>¡Error de escritura!</translation>
    </message>
    <message>
        <source>Unsupported bitmap header!</source>
        <translation>¡Encabezado de mapa de bits no compatible!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>¡Espacio de color no compatible!</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>No se puede abrir el archivo</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>¡La imagen es demasiado grande!</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>¡Profundidad de bits no compatible!</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>The %1 metadata is too large for a JPEG file and was not saved.</source>
        <translation>Los metadatos %1 son demasiado grandes para un archivo JPEG y no se guardaron.</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Excepción desconocida</translation>
    </message>
    <message>
        <source>Too many scans in the JPEG data!</source>
        <translation>¡Demasiados barridos en los datos JPEG!</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>¡No se puede crear JpegFileStruct!</translation>
    </message>
    <message>
        <source>JPEG data ends before the last row!</source>
        <translation>¡Los datos JPEG terminan antes de la última fila!</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>¡Error de CRC!</translation>
    </message>
    <message>
        <source>Image data ends before the last row!</source>
        <translation>¡Los datos de la imagen terminan antes de la última fila!</translation>
    </message>
    <message>
        <source>Missing 'IDAT' chunk!</source>
        <translation>¡Falta el bloque 'IDAT'!</translation>
    </message>
    <message>
        <source>Missing 'IEND' chunk!</source>
        <translation>¡Falta el bloque 'IEND'!</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>¡Archivo dañado!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>¡El ancho de la imagen es cero!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>¡El alto de la imagen es cero!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>¡Profundidad de bits no válida!</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>¡Tipo de color no válido!</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>¡Método de compresión desconocido!</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>¡Método de filtrado desconocido!</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>¡Método de entrelazado desconocido!</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>¡Tamaño de paleta no válido!</translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation>¡Método de compresión del perfil desconocido!</translation>
    </message>
    <message>
        <source>Can not compress the color profile!</source>
        <translation>¡No se puede comprimir el perfil de color!</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Formato de archivo incorrecto</translation>
    </message>
    <message>
        <source>The image cannot be converted to the colour space of this format</source>
        <translation>La imagen no se puede convertir al espacio de color de este formato</translation>
    </message>
    <message>
        <source>Unsupported file</source>
        <translation>Archivo no compatible</translation>
    </message>
    <message>
        <source>Can not create DngFileStruct!</source>
        <translation>¡No se puede crear DngFileStruct!</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Compresión no compatible: %1</translation>
    </message>
    <message>
        <source>Can not create OrfFileStruct!</source>
        <translation>¡No se puede crear OrfFileStruct!</translation>
    </message>
    <message>
        <source>Can not create PefFileStruct!</source>
        <translation>¡No se puede crear PefFileStruct!</translation>
    </message>
    <message>
        <source>Can not create RafFileStruct!</source>
        <translation>¡No se puede crear RafFileStruct!</translation>
    </message>
    <message>
        <source>Bad tag!</source>
        <translation>¡Etiqueta incorrecta!</translation>
    </message>
    <message>
        <source>Unsupported file: no colour filter pattern</source>
        <translation>Archivo no compatible: sin patrón de filtro de color</translation>
    </message>
    <message>
        <source>Can not create Rw2FileStruct!</source>
        <translation>¡No se puede crear Rw2FileStruct!</translation>
    </message>
    <message>
        <source>Unsupported compression</source>
        <translation>Compresión no compatible</translation>
    </message>
    <message>
        <source>Can not create SrwFileStruct!</source>
        <translation>¡No se puede crear SrwFileStruct!</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>¡Lectura más allá del final del archivo!</translation>
    </message>
    <message>
        <source>The file %1 is read-only.</source>
        <translation>El archivo %1 es de solo lectura.</translation>
    </message>
    <message>
        <source>Camera raw files (%1) cannot be opened yet</source>
        <translation>Los archivos RAW de cámara (%1) todavía no se pueden abrir</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>¡El archivo es secuencial!</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>¡No se puede crear TiffFileStruct!</translation>
    </message>
    <message>
        <source>Unsupported sample format!</source>
        <translation>¡Formato de muestra no compatible!</translation>
    </message>
    <message>
        <source>Unsupported predictor!</source>
        <translation>¡Predictor no compatible!</translation>
    </message>
    <message>
        <source>Can not write the color profile!</source>
        <translation>¡No se puede escribir el perfil de color!</translation>
    </message>
    <message>
        <source>The file would be larger than 4 GiB, the limit of TIFF!</source>
        <translation>¡El archivo superaría 4 GiB, el límite de TIFF!</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>¡Etiqueta TIFF incorrecta!</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>Después</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Antes</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Abrir...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Guardar...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Imprimir...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Ejecutar</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;yuda</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>&amp;Ayuda...</translation>
    </message>
    <message>
        <source>OMBRI web-site</source>
        <translation>Sitio web de OMBRI</translation>
    </message>
    <message>
        <source>About OMBRI</source>
        <translation>Acerca de OMBRI</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferencias...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir de</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Ir a la página de inicio de %1</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>Procesamiento por lotes...</translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
</context>
<context>
    <name>NewsButton</name>
    <message>
        <source>Notifications</source>
        <translation>Notificaciones</translation>
    </message>
    <message>
        <source>HINT_Notifications</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Notificaciones&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Abre el panel de notificaciones con las últimas noticias sobre el programa.</translation>
    </message>
</context>
<context>
    <name>Ombri::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>Encajar imagen</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Navegador&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Aquí puede desplazarse por la imagen y cambiar su escala. El marco muestra la parte de la imagen visible ahora en la ventana de imagen. Arrastre el marco para ver otras partes de la imagen. Use el regulador o los botones &lt;b&gt;+&lt;/b&gt; y &lt;b&gt;-&lt;/b&gt; para cambiar la escala. El menú desplegable ofrece algunos factores de uso frecuente.</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>Navegador</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Escala</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Reducir escala</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Aumentar escala</translation>
    </message>
</context>
<context>
    <name>Ombri::GPU::GPUWidget</name>
    <message>
        <source>Please send the newest log file (Ombri_N.log, the one with the highest number N) from %1 to support@clarifex.example.</source>
        <translation>Envíe el archivo de registro más reciente (Ombri_N.log, el de número N más alto) de %1 a support@clarifex.example.</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>No se ha encontrado ningún acelerador gráfico 3D.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>La tarjeta gráfica &lt;%1&gt; no tiene las capacidades necesarias:
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Tamaño de textura demasiado pequeño: %1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> No hay suficientes etapas de mezcla: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Formato de textura no compatible: %1
</translation>
    </message>
</context>
<context>
    <name>Ombri::Publish</name>
    <message>
        <source>Share on %1</source>
        <translation>Compartir en %1</translation>
    </message>
    <message>
        <source>You've signed in as </source>
        <translation>Ha iniciado sesión como </translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>Carpeta de subida</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Álbum nuevo</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Seleccionar álbum:</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>Publicar en nombre de </translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>El programa necesita acceso a sus álbumes de fotos y permiso de publicación para subir fotos en su nombre</translation>
    </message>
    <message>
        <source>This product uses the Flickr API but is not endorsed or certified by Flickr. Flickr is a trademark of its owner.</source>
        <translation>Este producto usa la API de Flickr, pero Flickr no lo respalda ni lo certifica. Flickr es una marca comercial de su propietario.</translation>
    </message>
    <message>
        <source>Publishing</source>
        <translation>Publicación</translation>
    </message>
    <message>
        <source>Publishing is not available while the program runs as root.</source>
        <translation>La publicación no está disponible mientras el programa se ejecuta como root.</translation>
    </message>
    <message>
        <source>Made with </source>
        <translation>Hecho con </translation>
    </message>
    <message>
        <source>%1 Publishing</source>
        <translation>Publicación en %1</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparando la imagen...</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>¡Se produjo un error!</translation>
    </message>
    <message>
        <source>Press 'Login' to log in %1</source>
        <translation>Pulse 'Iniciar sesión' para iniciar sesión en %1</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Escriba algo:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Subiendo...</translation>
    </message>
    <message>
        <source>Image published. Press 'Show' to check it out</source>
        <translation>Imagen publicada. Pulse 'Mostrar' para verla</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>The dialog is closed</source>
        <translation>El diálogo está cerrado</translation>
    </message>
    <message>
        <source>The address of the %1 service is not an https address</source>
        <translation>La dirección del servicio %1 no es una dirección https</translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>Seleccionar blog:</translation>
    </message>
</context>
<context>
    <name>OmbriFileDialogClass</name>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Adelante</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>Subir un nivel</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Nueva carpeta</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Lista</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Detalles</translation>
    </message>
    <message>
        <source>Thumbnails View</source>
        <translation>Miniaturas</translation>
    </message>
</context>
<context>
    <name>OmbriFileSystemModel</name>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Kind</source>
        <comment>Match OS X Finder</comment>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Fecha de modificación</translation>
    </message>
    <message>
        <source>Image Properties</source>
        <translation>Propiedades de la imagen</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Recent Files</source>
        <translation>Archivos recientes</translation>
    </message>
</context>
<context>
    <name>PrintDlgClass</name>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>pulgadas</translation>
    </message>
</context>
<context>
    <name>PrintFiler</name>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>in</source>
        <translation>pulg.</translation>
    </message>
</context>
<context>
    <name>PrintFilter</name>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>No printer found</source>
        <translation>No se encontró ninguna impresora</translation>
    </message>
    <message>
        <source>Printing was cancelled.</source>
        <translation>Se canceló la impresión.</translation>
    </message>
    <message>
        <source>The printed image is smaller than one printer dot.</source>
        <translation>La imagen impresa es más pequeña que un punto de la impresora.</translation>
    </message>
    <message>
        <source>The printer refused a new sheet.</source>
        <translation>La impresora rechazó una hoja nueva.</translation>
    </message>
    <message>
        <source>No valid printer.</source>
        <translation>No hay ninguna impresora válida.</translation>
    </message>
    <message>
        <source>No file to print into.</source>
        <translation>No hay ningún archivo en el que imprimir.</translation>
    </message>
    <message>
        <source>The file cannot be written: %1</source>
        <translation>No se puede escribir el archivo: %1</translation>
    </message>
    <message>
        <source>The printer cannot be opened for painting.</source>
        <translation>No se puede abrir la impresora para dibujar.</translation>
    </message>
    <message>
        <source>Printing failed.</source>
        <translation>Error al imprimir.</translation>
    </message>
    <message>
        <source>Sheets already sent to the printer: %1</source>
        <translation>Hojas ya enviadas a la impresora: %1</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimir</translation>
    </message>
</context>
<context>
    <name>PrintFilterCore</name>
    <message>
        <source>Print</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolución</translation>
    </message>
    <message>
        <source>Print copies</source>
        <translation>Número de copias</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientación</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>Configurar página</translation>
    </message>
    <message>
        <source>Reset margins</source>
        <translation>Reiniciar márgenes</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Escala</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Ancho</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Alto</translation>
    </message>
    <message>
        <source>Fit to Page</source>
        <translation>Ajustar a la página</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>pulgadas</translation>
    </message>
    <message>
        <source>Print Frame</source>
        <translation>Marco de impresión</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> cm</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Color de fondo</translation>
    </message>
    <message>
        <source>Copies per Page</source>
        <translation>Copias por página</translation>
    </message>
    <message>
        <source>Horizontally</source>
        <translation>Horizontalmente</translation>
    </message>
    <message>
        <source>Vertically</source>
        <translation>Verticalmente</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Espaciado</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Página</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Páginas</translation>
    </message>
    <message>
        <source>Glue Margins</source>
        <translation>Márgenes de pegado</translation>
    </message>
    <message>
        <source>Page Numbers</source>
        <translation>Números de página</translation>
    </message>
    <message>
        <source>Lines of the cut</source>
        <translation>Líneas de corte</translation>
    </message>
    <message>
        <source>Poster</source>
        <translation>Póster</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Imprimir...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>Automático</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>Are you sure you want to delete '%1'?</source>
        <translation>¿Seguro que desea eliminar «%1»?</translation>
    </message>
    <message>
        <source>Delete the folder %1 and everything in it?</source>
        <translation>¿Eliminar la carpeta %1 y todo su contenido?</translation>
    </message>
    <message>
        <source>Could not delete %1.</source>
        <translation>No se pudo eliminar %1.</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Nueva carpeta</translation>
    </message>
</context>
<context>
    <name>QFileSystemModel</name>
    <message>
        <source>%1 TB</source>
        <translation>%1 TB</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 bytes</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>Atención</translation>
    </message>
    <message>
        <source>&amp;Don't save</source>
        <translation>&amp;No guardar</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Guardar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>¿Desea guardar los cambios?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>¿Desea guardar los cambios en %1?</translation>
    </message>
</context>
<context>
    <name>Rulers</name>
    <message>
        <source>Pixels</source>
        <translation>Píxeles</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Pulgadas</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Centímetros</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Milímetros</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Puntos</translation>
    </message>
    <message>
        <source>Picas</source>
        <translation>Picas</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Porcentaje</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparencia</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Comprimir (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Invertir el orden de las filas</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Calidad</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparencia</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Entrelazado</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolución</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compresión</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Compression</source>
        <translation>Compresión</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguna</translation>
    </message>
    <message>
        <source>LZW</source>
        <translation>LZW</translation>
    </message>
    <message>
        <source>Pack bits</source>
        <translation>PackBits</translation>
    </message>
    <message>
        <source>Deflate</source>
        <translation>Deflate</translation>
    </message>
    <message>
        <source>JPEG</source>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>Division</source>
        <translation>División</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>Entera</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>En franjas</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>En mosaicos</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>Filas por franja</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>Ancho del mosaico</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>Alto del mosaico</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>Orden de bytes</translation>
    </message>
    <message>
        <source>Intel (LSB)</source>
        <translation>Intel (LSB)</translation>
    </message>
    <message>
        <source>Motorola (MSB)</source>
        <translation>Motorola (MSB)</translation>
    </message>
    <message>
        <source>Pixel order</source>
        <translation>Orden de píxeles</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Intercalado (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>Por canal (RRGGBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparencia</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Capas</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>Calidad JPEG</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Relleno de forma</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Color del trazo</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Color de fuente</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Color actual&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en la muestra para elegir otro color.</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Tramado</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Alinear con la capa</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Escala</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>Girar </translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavizar</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Ancho</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Valores predeterminados</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>Cambiar entre el modo de pestañas y el de vista dividida</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>Intercambiar las vistas en el modo de vista dividida</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>Definir el color de fondo de la vista</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Crop Tool</source>
        <translation>Herramienta Recortar</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Herramienta Mano</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Herramienta Zoom</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Pregunta, advertencia o mensaje</translation>
    </message>
</context>
<context>
    <name>compileprogressuiClass</name>
    <message>
        <source>Compilation Progress</source>
        <translation>Progreso de la compilación</translation>
    </message>
    <message>
        <source>Preparing for GPU acceleration...</source>
        <translation>Preparando la aceleración por GPU...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Process will be canceled, you are assured ?</source>
        <translation>¿Seguro que desea cancelar el proceso?</translation>
    </message>
    <message>
        <source>Process is canceled, wait for end...</source>
        <translation>Cancelando el proceso, espere a que termine...</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>Publicación</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Etiqueta</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Cerrar sesión</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Álbum nuevo</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Iniciar sesión</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
</TS>
