<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt" sourcelanguage="en">
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Selecionar cor</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>Geral</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Canais</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>Mesclar se</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Esta camada</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Camada subjacente</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Passagem</translation>
    </message>
    <message>
        <source>HINT_PassThrough</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Passagem&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;As camadas do grupo se mesclam com as camadas abaixo como se não estivessem em um grupo.</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>HINT_Normal</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Normal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra a camada como ela é; as camadas abaixo só aparecem onde ela é transparente.</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Dissolver</translation>
    </message>
    <message>
        <source>HINT_Dissolve</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Dissolver&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Substitui pixels aleatórios da camada pelas camadas abaixo, tanto mais quanto menor a opacidade.</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Escurecer</translation>
    </message>
    <message>
        <source>HINT_Darken</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Escurecer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mantém, canal por canal, o mais escuro entre a camada e as camadas abaixo.</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Multiplicação</translation>
    </message>
    <message>
        <source>HINT_Multiply</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Multiplicação&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Multiplica a camada pelas camadas abaixo: o resultado é sempre mais escuro, e o branco não altera nada.</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Subexposição de cores</translation>
    </message>
    <message>
        <source>HINT_ColorBurn</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Subexposição de cores&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Escurece as camadas abaixo conforme a camada e aumenta o contraste delas; o branco não altera nada.</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Clarear</translation>
    </message>
    <message>
        <source>HINT_Lighten</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Clarear&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mantém, canal por canal, o mais claro entre a camada e as camadas abaixo.</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Tela</translation>
    </message>
    <message>
        <source>HINT_Screen</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Tela&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Multiplica as cores inversas: o resultado é sempre mais claro, e o preto não altera nada.</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Superexposição de cores</translation>
    </message>
    <message>
        <source>HINT_ColorDodge</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Superexposição de cores&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clareia as camadas abaixo conforme a camada e reduz o contraste delas; o preto não altera nada.</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Superexposição linear</translation>
    </message>
    <message>
        <source>HINT_LinearDodge</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Superexposição linear&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Soma a camada às camadas abaixo, clareando-as; o preto não altera nada.</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Sobrepor</translation>
    </message>
    <message>
        <source>HINT_Overlay</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sobrepor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Multiplica ou aplica Tela conforme as camadas abaixo: seus realces e sombras permanecem, enquanto as cores da camada se misturam.</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Luz suave</translation>
    </message>
    <message>
        <source>HINT_SoftLight</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luz suave&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Escurece ou clareia suavemente conforme a camada: mais claro que o cinza médio clareia, mais escuro escurece.</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Luz direta</translation>
    </message>
    <message>
        <source>HINT_HardLight</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luz direta&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Multiplica ou aplica Tela conforme a camada, como se uma luz intensa incidisse sobre as camadas abaixo.</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Diferença</translation>
    </message>
    <message>
        <source>HINT_Difference</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Diferença&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Subtrai o mais escuro dos dois do mais claro: áreas iguais ficam pretas.</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Exclusão</translation>
    </message>
    <message>
        <source>HINT_Exclusion</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Exclusão&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Como Diferença, mas com menos contraste: o cinza médio continua cinza.</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Subtrair</translation>
    </message>
    <message>
        <source>HINT_Subtract</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Subtrair&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Subtrai a camada das camadas abaixo: o resultado é mais escuro.</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Dividir</translation>
    </message>
    <message>
        <source>HINT_Divide</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Dividir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Divide as camadas abaixo pela camada: o resultado é mais claro.</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Abrir imagem</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Salvar imagem como</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Sobre o programa</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Executar</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Desfazer</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Refazer</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Processamento em lote</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Compartilhar</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Abrir imagem&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão abre uma imagem para processamento. Clicar com o botão direito do mouse neste botão mostra a lista de arquivos recentes.&lt;br&gt;Você também pode arrastar a imagem para a área de trabalho do programa.</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Salvar imagem como&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão abre a caixa de diálogo &lt;b&gt;Salvar como&lt;/b&gt; para salvar a imagem processada.</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Imprimir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão abre a caixa de diálogo &lt;b&gt;Imprimir&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ajuda&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Os arquivos de ajuda são copiados para o seu computador durante a instalação do programa.&lt;br&gt;Clique neste botão para abrir a ajuda do programa. A tecla de atalho é &lt;b&gt;F1&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sobre o programa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão abre a janela &lt;b&gt;Sobre&lt;/b&gt; com a versão do programa, seus direitos autorais e o endereço do seu site.</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Aplicar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão aplica o resultado à imagem e fecha o plug-in.</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Preferências&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão abre a caixa de diálogo &lt;b&gt;Preferências&lt;/b&gt; para alterar as opções do programa.</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Executar &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão inicia o processamento da imagem com as configurações atuais. &lt;br&gt;Quando você altera outros parâmetros, precisa clicar no botão novamente para processar a imagem com as novas configurações.</translation>
    </message>
    <message>
        <source>HINT_Cancel</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Cancelar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no botão para fechar o plug-in sem salvar as alterações.</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Desfazer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Use o botão para desfazer a última operação. É possível desfazer várias operações seguidas.</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Refazer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Use o botão para refazer a última operação desfeita. É possível refazer várias operações seguidas.</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Processamento em lote&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão abre a caixa de diálogo &lt;b&gt;Processamento em lote&lt;/b&gt; para processar automaticamente uma série de imagens.</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Compartilhar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão permite publicar fotos do programa nas redes sociais.</translation>
    </message>
</context>
<context>
    <name>CropEditor</name>
    <message>
        <source>Shield Color</source>
        <translation>Cor da máscara</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Cor da máscara&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A cor que cobre a parte da foto fora do quadro de recorte. Clique na amostra para escolher outra cor; &lt;b&gt;Opacidade&lt;/b&gt; define a intensidade da cobertura.</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Opacidade:</translation>
    </message>
</context>
<context>
    <name>CropToolUI</name>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Invalid size for crop operation.</source>
        <translation>Tamanho inválido para o recorte.</translation>
    </message>
    <message>
        <source>Crop area outside of source rectangle.</source>
        <translation>A área de recorte está fora da imagem de origem.</translation>
    </message>
</context>
<context>
    <name>CropToolUIClass</name>
    <message>
        <source>Without restriction</source>
        <translation>Sem restrição</translation>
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
        <translation>Pixel</translation>
    </message>
    <message>
        <source>Inch</source>
        <translation>Polegada</translation>
    </message>
    <message>
        <source>Centimeter</source>
        <translation>Centímetro</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altura</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largura</translation>
    </message>
    <message>
        <source>Ratio</source>
        <translation>Proporção</translation>
    </message>
    <message>
        <source>Fix size</source>
        <translation>Tamanho fixo</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Redefinir</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>Fundo</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Camada %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>cópia</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Grupo %1</translation>
    </message>
    <message>
        <source>Snapshot %1</source>
        <translation>Instantâneo %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>No layer selected</source>
        <translation>Nenhuma camada selecionada</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>Mais de uma camada selecionada</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>Os dados da camada não são raster</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>Camada inacessível</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>Todos os dados da camada estão bloqueados</translation>
    </message>
    <message>
        <source>Work Space not defined</source>
        <translation>Área de trabalho não definida</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Área de trabalho em transação</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_CropTool</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ferramenta Recorte&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Corta as bordas da foto. Arraste o quadro sobre a imagem ou digite o tamanho no painel de recorte, escolha uma proporção fixa se quiser e clique em &lt;b&gt;OK&lt;/b&gt; para recortar ou em &lt;b&gt;Cancelar&lt;/b&gt; para manter a foto como estava.</translation>
    </message>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ferramenta Mão&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Move a imagem na janela: arraste-a para ver outras partes. Clique duas vezes no botão para ajustar a imagem inteira à janela.</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ferramenta Zoom&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique na imagem para ampliar ou arraste um quadro em volta da parte a ampliar. Mantenha &lt;b&gt;Alt&lt;/b&gt; pressionada e clique para reduzir. Clique duas vezes no botão para mostrar a imagem na escala original.</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Parar</translation>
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
        <translation>Imagens</translation>
    </message>
    <message>
        <source>RAW Images</source>
        <translation>Imagens RAW</translation>
    </message>
    <message>
        <source>Show Options</source>
        <translation>Mostrar opções</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>Selecionar arquivo para abrir</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>Selecionar arquivos para abrir</translation>
    </message>
    <message>
        <source>Hide Options</source>
        <translation>Ocultar opções</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Cancelado pelo usuário</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Salvar como</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 já existe.
Deseja substituí-lo?</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
    <message>
        <source>Sort Ascending</source>
        <translation>Crescente</translation>
    </message>
    <message>
        <source>Sort Descending</source>
        <translation>Decrescente</translation>
    </message>
    <message>
        <source>LookIn</source>
        <translation>Na pasta:</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Pasta</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>Nome do arquivo</translation>
    </message>
    <message>
        <source>FileType</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>AcceptSave</source>
        <translation>Salvar</translation>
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
        <translation>&amp;Renomear</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Excluir</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>Mostrar arquivos &amp;ocultos</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>&amp;Nova pasta</translation>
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
Arquivo não encontrado.
Verifique se o nome do arquivo está correto.</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>Transparência</translation>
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
        <translation>Camadas</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>Espaço de cores</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>Profundidade de bits</translation>
    </message>
    <message>
        <source>Ombri Info</source>
        <comment>Attention</comment>
        <translation>Informações OMBRI</translation>
    </message>
    <message>
        <source>Attention! Lost data:</source>
        <comment>Attention</comment>
        <translation>Atenção! Dados perdidos:</translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation>Erro de leitura!</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>Erro de posicionamento!</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>Erro de gravação!</translation>
    </message>
    <message>
        <source>Unsupported bitmap header!</source>
        <translation>Cabeçalho de bitmap não suportado!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Espaço de cores não suportado!</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Não é possível abrir o arquivo</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>A imagem é grande demais!</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Profundidade de bits não suportada!</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>The %1 metadata is too large for a JPEG file and was not saved.</source>
        <translation>Os metadados %1 são grandes demais para um arquivo JPEG e não foram salvos.</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Exceção desconhecida</translation>
    </message>
    <message>
        <source>Too many scans in the JPEG data!</source>
        <translation>Varreduras demais nos dados JPEG!</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>Não é possível criar a estrutura do arquivo JPEG!</translation>
    </message>
    <message>
        <source>JPEG data ends before the last row!</source>
        <translation>Os dados JPEG terminam antes da última linha!</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>Erro de CRC!</translation>
    </message>
    <message>
        <source>Image data ends before the last row!</source>
        <translation>Os dados da imagem terminam antes da última linha!</translation>
    </message>
    <message>
        <source>Missing 'IDAT' chunk!</source>
        <translation>Bloco 'IDAT' ausente!</translation>
    </message>
    <message>
        <source>Missing 'IEND' chunk!</source>
        <translation>Bloco 'IEND' ausente!</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>Arquivo danificado!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>A largura da imagem é zero!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>A altura da imagem é zero!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Profundidade de bits inválida!</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>Tipo de cor inválido!</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>Método de compactação desconhecido!</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>Método de filtro desconhecido!</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>Método de entrelaçamento desconhecido!</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>Tamanho de paleta inválido!</translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation>Método de compactação do perfil desconhecido!</translation>
    </message>
    <message>
        <source>Can not compress the color profile!</source>
        <translation>Não é possível compactar o perfil de cores!</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Formato de arquivo inválido</translation>
    </message>
    <message>
        <source>The image cannot be converted to the colour space of this format</source>
        <translation>A imagem não pode ser convertida para o espaço de cores deste formato</translation>
    </message>
    <message>
        <source>Unsupported file</source>
        <translation>Arquivo não suportado</translation>
    </message>
    <message>
        <source>Can not create DngFileStruct!</source>
        <translation>Não é possível criar a estrutura do arquivo DNG!</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Compactação não suportada: %1</translation>
    </message>
    <message>
        <source>Can not create OrfFileStruct!</source>
        <translation>Não é possível criar a estrutura do arquivo ORF!</translation>
    </message>
    <message>
        <source>Can not create PefFileStruct!</source>
        <translation>Não é possível criar a estrutura do arquivo PEF!</translation>
    </message>
    <message>
        <source>Can not create RafFileStruct!</source>
        <translation>Não é possível criar a estrutura do arquivo RAF!</translation>
    </message>
    <message>
        <source>Bad tag!</source>
        <translation>Tag inválida!</translation>
    </message>
    <message>
        <source>Unsupported file: no colour filter pattern</source>
        <translation>Arquivo não suportado: sem padrão de filtro de cores</translation>
    </message>
    <message>
        <source>Can not create Rw2FileStruct!</source>
        <translation>Não é possível criar a estrutura do arquivo RW2!</translation>
    </message>
    <message>
        <source>Unsupported compression</source>
        <translation>Compactação não suportada</translation>
    </message>
    <message>
        <source>Can not create SrwFileStruct!</source>
        <translation>Não é possível criar a estrutura do arquivo SRW!</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>Leitura além do fim do arquivo!</translation>
    </message>
    <message>
        <source>The file %1 is read-only.</source>
        <translation>O arquivo %1 é somente leitura.</translation>
    </message>
    <message>
        <source>Camera raw files (%1) cannot be opened yet</source>
        <translation>Arquivos RAW de câmera (%1) ainda não podem ser abertos</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>O arquivo é sequencial!</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>Não é possível criar a estrutura do arquivo TIFF!</translation>
    </message>
    <message>
        <source>Unsupported sample format!</source>
        <translation>Formato de amostra não suportado!</translation>
    </message>
    <message>
        <source>Unsupported predictor!</source>
        <translation>Preditor não suportado!</translation>
    </message>
    <message>
        <source>Can not write the color profile!</source>
        <translation>Não é possível gravar o perfil de cores!</translation>
    </message>
    <message>
        <source>The file would be larger than 4 GiB, the limit of TIFF!</source>
        <translation>O arquivo ultrapassaria 4 GiB, o limite do TIFF!</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>Tag TIFF inválida!</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>Depois</translation>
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
        <translation>&amp;Salvar...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Imprimir...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Executar</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;juda</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>— A&amp;juda...</translation>
    </message>
    <message>
        <source>OMBRI web-site</source>
        <translation>Site da OMBRI</translation>
    </message>
    <message>
        <source>About OMBRI</source>
        <translation>Sobre o OMBRI</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferências...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Sair do</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Ir para a página inicial do %1</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>Processamento em lote...</translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>Arquivo</translation>
    </message>
</context>
<context>
    <name>NewsButton</name>
    <message>
        <source>Notifications</source>
        <translation>Notificações</translation>
    </message>
    <message>
        <source>HINT_Notifications</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Notificações&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Abre o painel de notificações com as últimas novidades sobre o programa.</translation>
    </message>
</context>
<context>
    <name>Ombri::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>Ajustar imagem</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Navegador&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Aqui você pode navegar pela imagem e alterar sua escala. O quadro mostra a parte da imagem visível no momento na janela da imagem. Arraste o quadro para ver outras partes da imagem. Use o controle deslizante ou os botões &lt;b&gt;+&lt;/b&gt; e &lt;b&gt;-&lt;/b&gt; para alterar a escala. O menu suspenso mostra alguns valores de escala usados com frequência.</translation>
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
        <translation>Reduzir escala</translation>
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
        <translation>Envie o arquivo de log mais recente (Ombri_N.log, o de maior número N) de %1 para support@clarifex.example.</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>Nenhum acelerador gráfico 3D foi encontrado.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>A placa de vídeo &lt;%1&gt; não tem os recursos necessários:
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Tamanho de textura pequeno demais: %1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> Estágios de mesclagem insuficientes: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Formato de textura não suportado: %1
</translation>
    </message>
</context>
<context>
    <name>Ombri::Publish</name>
    <message>
        <source>Share on %1</source>
        <translation>Compartilhar no %1</translation>
    </message>
    <message>
        <source>You've signed in as </source>
        <translation>Você entrou como </translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>Pasta de envio</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Novo álbum</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Selecione o álbum:</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>Publicar em nome de </translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>O programa precisa de acesso aos seus álbuns de fotos e de permissão de publicação para enviar fotos em seu nome</translation>
    </message>
    <message>
        <source>This product uses the Flickr API but is not endorsed or certified by Flickr. Flickr is a trademark of its owner.</source>
        <translation>Este produto usa a API do Flickr, mas não é endossado nem certificado pelo Flickr. Flickr é uma marca registrada de seu proprietário.</translation>
    </message>
    <message>
        <source>Publishing</source>
        <translation>Publicação</translation>
    </message>
    <message>
        <source>Publishing is not available while the program runs as root.</source>
        <translation>A publicação não está disponível enquanto o programa é executado como root.</translation>
    </message>
    <message>
        <source>Made with </source>
        <translation>Feito com </translation>
    </message>
    <message>
        <source>%1 Publishing</source>
        <translation>Publicação no %1</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparando a imagem...</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Ocorreu um erro!</translation>
    </message>
    <message>
        <source>Press 'Login' to log in %1</source>
        <translation>Clique em 'Entrar' para entrar no %1</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Escreva algo:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Enviando...</translation>
    </message>
    <message>
        <source>Image published. Press 'Show' to check it out</source>
        <translation>Imagem publicada. Clique em 'Mostrar' para conferir</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>The dialog is closed</source>
        <translation>A caixa de diálogo foi fechada</translation>
    </message>
    <message>
        <source>The address of the %1 service is not an https address</source>
        <translation>O endereço do serviço %1 não é um endereço https</translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>Selecione o blog:</translation>
    </message>
</context>
<context>
    <name>OmbriFileDialogClass</name>
    <message>
        <source>Back</source>
        <translation>Voltar</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Avançar</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>Subir um nível</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Nova pasta</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Lista</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Detalhes</translation>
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
        <translation>Nome</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Kind</source>
        <comment>Match OS X Finder</comment>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Data de modificação</translation>
    </message>
    <message>
        <source>Image Properties</source>
        <translation>Propriedades da imagem</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Recent Files</source>
        <translation>Arquivos recentes</translation>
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
        <translation>polegadas</translation>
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
        <translation>pol</translation>
    </message>
</context>
<context>
    <name>PrintFilter</name>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>No printer found</source>
        <translation>Nenhuma impressora encontrada</translation>
    </message>
    <message>
        <source>Printing was cancelled.</source>
        <translation>A impressão foi cancelada.</translation>
    </message>
    <message>
        <source>The printed image is smaller than one printer dot.</source>
        <translation>A imagem impressa é menor que um ponto da impressora.</translation>
    </message>
    <message>
        <source>The printer refused a new sheet.</source>
        <translation>A impressora recusou uma nova folha.</translation>
    </message>
    <message>
        <source>No valid printer.</source>
        <translation>Nenhuma impressora válida.</translation>
    </message>
    <message>
        <source>No file to print into.</source>
        <translation>Nenhum arquivo para imprimir.</translation>
    </message>
    <message>
        <source>The file cannot be written: %1</source>
        <translation>Não é possível gravar o arquivo: %1</translation>
    </message>
    <message>
        <source>The printer cannot be opened for painting.</source>
        <translation>Não é possível abrir a impressora para desenhar.</translation>
    </message>
    <message>
        <source>Printing failed.</source>
        <translation>Falha na impressão.</translation>
    </message>
    <message>
        <source>Sheets already sent to the printer: %1</source>
        <translation>Folhas já enviadas à impressora: %1</translation>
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
        <translation>Resolução</translation>
    </message>
    <message>
        <source>Print copies</source>
        <translation>Cópias</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Paisagem</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Retrato</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientação</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>Configurar página</translation>
    </message>
    <message>
        <source>Reset margins</source>
        <translation>Redefinir margens</translation>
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
        <translation>Largura</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altura</translation>
    </message>
    <message>
        <source>Fit to Page</source>
        <translation>Ajustar à página</translation>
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
        <translation>polegadas</translation>
    </message>
    <message>
        <source>Print Frame</source>
        <translation>Moldura</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> cm</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Cor de fundo</translation>
    </message>
    <message>
        <source>Copies per Page</source>
        <translation>Cópias por página</translation>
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
        <translation>Espaçamento</translation>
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
        <translation>Margens de colagem</translation>
    </message>
    <message>
        <source>Page Numbers</source>
        <translation>Números de página</translation>
    </message>
    <message>
        <source>Lines of the cut</source>
        <translation>Linhas de corte</translation>
    </message>
    <message>
        <source>Poster</source>
        <translation>Pôster</translation>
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
        <translation>Tem certeza de que deseja excluir "%1"?</translation>
    </message>
    <message>
        <source>Delete the folder %1 and everything in it?</source>
        <translation>Excluir a pasta %1 e todo o seu conteúdo?</translation>
    </message>
    <message>
        <source>Could not delete %1.</source>
        <translation>Não foi possível excluir %1.</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Nova pasta</translation>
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
        <translation>Atenção</translation>
    </message>
    <message>
        <source>&amp;Don't save</source>
        <translation>&amp;Não salvar</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Salvar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>Deseja salvar as alterações?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>Deseja salvar as alterações em %1?</translation>
    </message>
</context>
<context>
    <name>Rulers</name>
    <message>
        <source>Pixels</source>
        <translation>Pixels</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Polegadas</translation>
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
        <translation>Pontos</translation>
    </message>
    <message>
        <source>Picas</source>
        <translation>Paicas</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Porcentagem</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Options</source>
        <translation>Opções</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparência</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Compactar (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Inverter ordem das linhas</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation>Opções</translation>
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
        <translation>Qualidade</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Options</source>
        <translation>Opções</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparência</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Entrelaçado</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolução</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compactação</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Compression</source>
        <translation>Compactação</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nenhuma</translation>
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
        <translation>Divisão</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>Inteira</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>Em faixas</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>Em blocos</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>Linhas por faixa</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>Largura do bloco</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>Altura do bloco</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>Ordem dos bytes</translation>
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
        <translation>Ordem dos pixels</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Intercalada (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>Por canal (RRGGBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opções</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparência</translation>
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
        <translation>Camadas</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>Qualidade JPEG</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Preenchimento da forma</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Cor do traçado</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Cor da fonte</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Cor atual&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique na amostra para escolher outra cor.</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Pontilhado</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Alinhar com a camada</translation>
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
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavizar</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largura</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Padrões</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>Alternar entre abas e visualização dividida</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>Trocar as visualizações no modo dividido</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>Definir a cor de fundo da visualização</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Crop Tool</source>
        <translation>Ferramenta Recorte</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Ferramenta Mão</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Ferramenta Zoom</translation>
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
        <translation>Pergunta, aviso ou mensagem</translation>
    </message>
</context>
<context>
    <name>compileprogressuiClass</name>
    <message>
        <source>Compilation Progress</source>
        <translation>Progresso da compilação</translation>
    </message>
    <message>
        <source>Preparing for GPU acceleration...</source>
        <translation>Preparando a aceleração por GPU...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Process will be canceled, you are assured ?</source>
        <translation>O processamento será cancelado. Tem certeza?</translation>
    </message>
    <message>
        <source>Process is canceled, wait for end...</source>
        <translation>O processamento está sendo cancelado, aguarde...</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>Publicação</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Rótulo</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Sair da conta</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Novo álbum</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Entrar</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Voltar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
</context>
</TS>
